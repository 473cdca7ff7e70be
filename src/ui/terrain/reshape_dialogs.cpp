/*
 * Builds the stretch, edge and clamp dialogs in code, with OK and Cancel made by a shared helper.
 * The stretch and edge dialogs pass their fields as raw text to the terrain functions that check
 * them; a rejected text brings up a message and leaves the dialog open, and an accepted one is
 * stored just before the dialog closes. Both hold the map by reference, so it has to outlive them.
 * The edge dialog also redoes its size line, and the picture when cropping, at each text change.
 * The clamp dialog offers fixed choices only, so its OK accepts without a check.
 */
#include "ui/terrain/reshape_dialogs.h"

#include <algorithm>

#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QPixmap>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/platform/qt_text.h"
#include "ui/platform/window_fit.h"

namespace quarnel {

namespace {

// Cancel is wired here, but OK is handed back through the reference unconnected, because the
// dialogs differ in what has to pass before they accept. The caller must add the returned layout
// to the dialog, which gives the buttons their parent.
QHBoxLayout* OkCancel(QDialog* dialog, QPushButton*& ok) {
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QLabel* Text(const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setWordWrap(true);
    return label;
}

}  // namespace

TStretchDialog::TStretchDialog(const TMap& map, Prompter& prompter, QWidget* parent)
    : QDialog(parent), map_(map), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Stretch / Offset"));
    const StretchFields texts = StretchFieldsOf(map);
    // Index 0 is the stretch, 1 the x offset and 2 the y offset; Texts() and CenterClick() rely on
    // this order.
    const std::string* values[] = {&texts.Stretch, &texts.XOffset, &texts.YOffset};
    const char* names[] = {"Stretch", "XOffset", "YOffset"};
    auto* form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLineEdit(ToQt(*values[i]));
        form->addRow(QString::fromLatin1(names[i]), fields_[i]);
    }
    auto* center = new QPushButton(QStringLiteral("Center map"));
    connect(center, &QPushButton::clicked, this, &TStretchDialog::CenterClick);
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancel(this, ok);
    connect(ok, &QPushButton::clicked, this, &TStretchDialog::OkClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text("The horizontal coordinates are stretched by this value (default: 40)"));
    layout->addWidget(Text("After that an offset is added to the horizontal coordinates of each terrain vertex."));
    layout->addLayout(form);
    layout->addWidget(center);
    // For example, with stretch 40 and an xoffset of -100, x = 3 gives 3 * 40 - 100 = 20.
    layout->addWidget(Text("The formula used by Giants to get a vertex coordinate is (x*stretch + xoffset,y*stretch "
                           "+ yoffset, height)"));
    layout->addLayout(buttons);
}

StretchFields TStretchDialog::Texts() const {
    return {FromQt(fields_[0]->text()), FromQt(fields_[1]->text()), FromQt(fields_[2]->text())};
}

// Centres by what is typed at the moment, not by the values the dialog opened with. Only the two
// offsets are written back; when CenterMap gives no result the fields stay as they are.
void TStretchDialog::CenterClick() {
    if (const auto centred = CenterMap(map_, Texts())) {
        fields_[1]->setText(ToQt(centred->XOffset));
        fields_[2]->setText(ToQt(centred->YOffset));
    }
}

// The message is read only on the rejected path, and values_ is set only on the accepted one, so a
// failed attempt leaves the earlier values alone.
void TStretchDialog::OkClick() {
    const DialogCheck<StretchValues> check = CheckStretch(Texts());
    if (!check.Accepted()) {
        prompter_.Tell("Error", *check.Message, MessageKind::Error);
        return;
    }
    values_ = check.Values;
    accept();
}

TEdgesDialog::TEdgesDialog(Kind kind, const TMap& map, Prompter& prompter, QWidget* parent)
    : QDialog(parent), kind_(kind), map_(map), prompter_(prompter) {
    const bool crop = kind == Kind::Crop;
    setWindowTitle(crop ? QStringLiteral("Crop") : QStringLiteral("Dialog"));
    for (QLineEdit*& field : fields_) {
        // The zero is set before the signal is connected, so FieldsChanged cannot run while
        // newSize_ and picture_ are still to be made.
        field = new QLineEdit(QStringLiteral("0"));
        field->setMaximumWidth(60);
        connect(field, &QLineEdit::textChanged, this, &TEdgesDialog::FieldsChanged);
    }
    auto* edges = new QGridLayout;
    // Each field sits on the side of the caption that it changes: top above, left and right beside
    // it, bottom below.
    edges->addWidget(fields_[0], 0, 1, Qt::AlignHCenter);
    edges->addWidget(fields_[1], 1, 0);
    edges->addWidget(Text(crop ? "Vertices to crop off" : "Vertices to add"), 1, 1, Qt::AlignCenter);
    edges->addWidget(fields_[2], 1, 2);
    edges->addWidget(fields_[3], 2, 1, Qt::AlignHCenter);
    auto* current = new QLabel(ToQt(CurrentSizeLine(map)));
    newSize_ = new QLabel;
    // The size lines wrap rather than be cut off in the crop dialog's narrow side.
    current->setWordWrap(true);
    newSize_->setWordWrap(true);
    auto* side = new QVBoxLayout;
    side->addLayout(edges);
    side->addWidget(current);
    side->addWidget(newSize_);
    // For a crop solid_ stays null, which SolidBorder() has to allow for. The invisible choice
    // needs no member: the two buttons share a parent and exclude each other, so solid_ being
    // unchecked means invisible.
    if (!crop) {
        solid_ = new QRadioButton(QStringLiteral("Add solid border"));
        solid_->setChecked(true);
        side->addWidget(solid_);
        side->addWidget(new QRadioButton(QStringLiteral("Add invisible border")));
    }
    QPushButton* ok = nullptr;
    side->addStretch(1);
    side->addLayout(OkCancel(this, ok));
    connect(ok, &QPushButton::clicked, this, &TEdgesDialog::OkClick);
    auto* layout = new QHBoxLayout(this);
    if (crop) {
        // The picture sits kCropMargin from the top left; the controls take the rest of the 224 pixels
        // the dialog is wider than the picture. A grid larger than the screen scrolls.
        layout->setContentsMargins(kCropMargin, kCropMargin, kCropMargin, kCropBottomGap);
        layout->setSpacing(kCropMargin);
        picture_ = new QLabel;
        picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // One pixel for each grid vertex, and at least 1 by 1 so that an empty map still gives the
        // label a size.
        picture_->setFixedSize(std::max(map.SizeX, 1), std::max(map.SizeY, 1));
        pictureArea_ = new QScrollArea;
        pictureArea_->setFrameShape(QFrame::NoFrame);
        pictureArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pictureArea_->setWidget(picture_);
        pictureArea_->setMinimumSize(kCropMargin, kCropMargin);
        layout->addWidget(pictureArea_, 1, Qt::AlignLeft | Qt::AlignTop);
        auto* controls = new QWidget;
        // The three margins are the left one, the right one and the gap between picture and
        // controls: 224 - 3 * 8 leaves 200 pixels.
        controls->setFixedWidth(kCropExtraWidth - 3 * kCropMargin);
        controls->setLayout(side);
        side->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controls);
    } else {
        layout->addLayout(side);
    }
    // Fills the size line and the picture for the starting zeros, which sent no signal. It has to
    // come after both labels exist.
    FieldsChanged();
    if (crop) {
        const tWindowSize wanted = CropDialogSize(picture_->width(), picture_->height(), kCropMargin);
        const tWindowSize fitted = FitWindow(wanted, AvailableSize(*this));
        // The area gets the fitted size less the fixed parts, so on a small screen the picture
        // gives way and scrolls while the controls keep their width.
        pictureArea_->resize(fitted.Width - kCropExtraWidth, fitted.Height - kCropMargin - kCropBottomGap);
        resize(fitted.Width, fitted.Height);
    }
}

EdgeFields TEdgesDialog::Texts() const {
    return {FromQt(fields_[0]->text()), FromQt(fields_[1]->text()), FromQt(fields_[2]->text()),
            FromQt(fields_[3]->text())};
}

// Runs at each keystroke, so the texts may be empty or half typed. Nothing is reported here; the
// check waits for OK.
void TEdgesDialog::FieldsChanged() {
    const EdgeFields texts = Texts();
    if (kind_ == Kind::Crop) {
        newSize_->setText(ToQt(CropNewSizeLine(map_, texts)));
        const std::vector<tLightColor> pixels = CropPreview(map_, texts);
        // The picture keeps the size of the whole grid whatever is cropped, so the preview must
        // hold a colour for each vertex, found through map_.Index.
        QImage image(map_.SizeX, map_.SizeY, QImage::Format_RGB32);
        for (int y = 0; y < map_.SizeY; ++y) {
            for (int x = 0; x < map_.SizeX; ++x) {
                const tLightColor& c = pixels[map_.Index(x, y)];
                image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
        }
        picture_->setPixmap(QPixmap::fromImage(image));
    } else {
        newSize_->setText(ToQt(BordersNewSizeLine(map_, texts)));
    }
}

// Without the radio button, as in a crop, the answer is true.
bool TEdgesDialog::SolidBorder() const { return solid_ == nullptr || solid_->isChecked(); }

void TEdgesDialog::OkClick() {
    const DialogCheck<EdgeAmounts> check =
        kind_ == Kind::Crop ? CheckCrop(map_, Texts()) : CheckAddBorders(Texts());
    if (!check.Accepted()) {
        prompter_.Tell("Error", *check.Message, MessageKind::Error);
        return;
    }
    amounts_ = check.Values;
    accept();
}

TFixEdgesDlg::TFixEdgesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fixing edges..."));
    auto* clampTo = new QGroupBox(QStringLiteral("Clamp to..."));
    auto* clampLayout = new QVBoxLayout(clampTo);
    // LevelButton() and EdgesButton() use the enum value as the index into these arrays, so the
    // order here has to match the enumerators.
    levels_[0] = new QRadioButton(QStringLiteral("sea ground level (-40)"));
    levels_[1] = new QRadioButton(QStringLiteral("sea level (0)"));
    levels_[0]->setChecked(true);
    auto* which = new QGroupBox(QStringLiteral("Clamp the following edges:"));
    auto* whichLayout = new QVBoxLayout(which);
    edges_[0] = new QRadioButton(QStringLiteral("All open edges"));
    edges_[1] = new QRadioButton(QStringLiteral("All edges above 'clamp to' level"));
    edges_[1]->setChecked(true);
    // Each pair goes into its own group box. Radio buttons exclude each other per parent, so a
    // level and an edge choice can be checked together.
    for (int i = 0; i < 2; ++i) {
        clampLayout->addWidget(levels_[i]);
        whichLayout->addWidget(edges_[i]);
    }
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancel(this, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text("Open edges should be fixed to prevent strange in-game behaviour"));
    layout->addWidget(clampTo);
    layout->addWidget(which);
    layout->addLayout(buttons);
}

// Only the second button is asked; anything else counts as the sea ground level.
tClampLevel TFixEdgesDlg::Level() const { return levels_[1]->isChecked() ? tClampLevel::Sea : tClampLevel::SeaGround; }

tClampEdges TFixEdgesDlg::Edges() const { return edges_[0]->isChecked() ? tClampEdges::All : tClampEdges::AboveLevel; }

}  // namespace quarnel
