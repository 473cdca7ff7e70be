/*
 * Builds a window that edits the lighting settings held by a HeightBasedLightPanel and keeps its
 * widgets in step with them. A change made with a button, box, colour panel or picture goes
 * through Relit into the panel logic; typed level texts get there through the RelightingField
 * adapters, which use the same RunLightingChange call. The constructor makes the widgets first,
 * then the logic, which is given the adapters, and last the handlers that call the logic. Settings
 * come back to the widgets through PlaceSun after a pick in a picture and through ShowSettings
 * after a preset.
 */
#include "ui/terrain/heightbased_lighting_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/editor/terrain_undo.h"
#include "core/terrain/color_value.h"
#include "ui/platform/color_choice.h"
#include "ui/platform/line_edit_control.h"
#include "ui/platform/press_frame.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

// A level field whose relighting is a step of the map's history.
class RelightingField : public LineEditControl {
public:
    RelightingField(QLineEdit* edit, MapSession& session) : LineEditControl(edit), session_(session) {}
    void SetChangeHandler(std::function<void()> handler) override {
        // An empty handler is passed on as empty. Wrapped in the lambda below it would look like a
        // real one, and calling it would throw std::bad_function_call.
        if (!handler) {
            LineEditControl::SetChangeHandler({});
            return;
        }
        // The lambda owns the handler but reaches the session through this adapter, so the adapter
        // has to live as long as the handler may be called.
        LineEditControl::SetChangeHandler([this, handler = std::move(handler)] { RunLightingChange(session_, handler); });
    }

private:
    MapSession& session_;
};

constexpr int kPictureSize = 80;
// Half of 11 rounds down to 5, which fits in the 6 pixels left around the pictures, so a marker
// centred on a picture's edge is not cut off by the holder.
constexpr int kMarkerSize = 11;
// Where the two pictures sit in their holder; the markers may stick out of them by half their size.
constexpr tMarkerPosition kDirectionPicture{6, 6};
// 6 + 80 + 12 puts the left edge at 98, leaving a gap of 12 pixels in which a marker can stick out
// of either picture.
constexpr tMarkerPosition kHeightPicture{kDirectionPicture.Left + kPictureSize + 12, 6};

// Starting texts by row; the constructor copies them into the fields and nothing here reads them
// again.
const char* const kLevelTexts[kLightingLevels] = {"-40", "0", "100", "200", "400", "700", "1000"};

void ShowColor(QWidget* panel, std::uint32_t color) {
    // QColor::name() gives the #rrggbb form, so 255, 128, 0 becomes #ff8000 and an alpha value
    // would not show.
    panel->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black;").arg(ToQColor(color).name()));
}

PressFrame* ColorPanelFrame(std::uint32_t color) {
    // Made without a parent; the dialog takes ownership once the grid holding the panel joins its
    // main layout.
    auto* panel = new PressFrame;
    panel->setFixedSize(41, 21);
    panel->setCursor(Qt::PointingHandCursor);
    ShowColor(panel, color);
    return panel;
}

// The sky seen from above (direction) or from the side (height); the sun marker moves over it.
PressFrame* Picture(QWidget* holder, tMarkerPosition at, bool fromAbove) {
    auto* picture = new PressFrame(holder);
    picture->setGeometry(at.Left, at.Top, kPictureSize, kPictureSize);
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(QColor(0, 0, 64));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 160, 255));
    const int last = kPictureSize - 1;
    if (fromAbove) {
        painter.drawEllipse(QRectF(0, 0, last, last));
    } else {
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this is the quarter from 90 to 180 degrees. The full circle is 158 pixels wide with its
        // centre at (79, 79), so the quarter fills the picture from its lower right corner.
        painter.drawPie(QRectF(0, 0, 2 * last, 2 * last), 90 * 16, 90 * 16);
    }
    // The painter has to let go of the pixmap before the label takes its copy, because Qt shares
    // pixmap data between copies.
    painter.end();
    auto* image = new QLabel(picture);
    image->setPixmap(pixmap);
    image->setGeometry(0, 0, kPictureSize, kPictureSize);
    // The label covers the whole frame and would otherwise take the presses meant for the frame's
    // Pressed handler.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

QLabel* Marker(QWidget* holder) {
    QPixmap pixmap(kMarkerSize, kMarkerSize);
    // A new pixmap has undefined contents; the transparent fill lets the picture show through
    // around the disc.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(128, 96, 0));
    painter.setBrush(QColor(255, 255, 0));
    // The outline is one pixel wide and centred on the ellipse's edge. From 0.5 to 10.5 it covers
    // exactly 0 to 11, so no side is clipped.
    painter.drawEllipse(QRectF(0.5, 0.5, kMarkerSize - 1, kMarkerSize - 1));
    painter.end();
    auto* marker = new QLabel(holder);
    marker->setPixmap(pixmap);
    marker->resize(kMarkerSize, kMarkerSize);
    // A press on the marker belongs to the picture under it.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    return marker;
}

}  // namespace

THeightBasedLight::THeightBasedLight(EditorState& state, Prompter& prompter, std::function<void()> redraw,
                                     QWidget* parent)
    : QDialog(parent), state_(state), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Height-based light"));
    // The default hook; it is a public member, so another function can be put in its place.
    ChooseColor = [this](std::uint32_t current) { return ChooseColorValue(this, current); };
    const tLightingSettings start;

    loadPreset_ = new QPushButton(QStringLiteral("Load preset..."));
    connect(loadPreset_, &QPushButton::clicked, this, &THeightBasedLight::LoadPresetClick);
    savePreset_ = new QPushButton(QStringLiteral("Save preset..."));
    connect(savePreset_, &QPushButton::clicked, this, &THeightBasedLight::SavePresetClick);
    AskPresetName = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Save preset..."),
                                                   QStringLiteral("Name of the preset:"), QLineEdit::Normal, {}, &ok);
        // The flag tells a cancelled question from an accepted empty name, which is returned as an
        // empty string.
        if (!ok) return std::nullopt;
        return FromQt(name);
    };
    presetMenu_ = new QMenu(this);
    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(loadPreset_);
    presetRow->addWidget(savePreset_);
    presetRow->addStretch(1);

    auto* intro = new QLabel(
        QStringLiteral("Enter some height values and colors for them. All colors between them are interpolated."));
    intro->setWordWrap(true);
    auto* rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("Height value")), 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Color")), 0, 2);
    // The button ids are the zero-based rows, which is what idToggled hands to the level handler
    // below.
    auto* levelGroup = new QButtonGroup(this);
    std::array<EditControl*, kLightingLevels> controls{};
    for (int i = 0; i < kLightingLevels; ++i) {
        buttons_[i] = new QRadioButton;
        levelGroup->addButton(buttons_[i], i);
        fields_[i] = new QLineEdit(QString::fromLatin1(kLevelTexts[i]));
        fields_[i]->setMaximumWidth(80);
        fields_[i]->installEventFilter(this);
        // The array owns the adapter; the logic only gets the raw pointer collected in controls.
        adapters_[i] = std::make_unique<RelightingField>(fields_[i], state.Session);
        controls[i] = adapters_[i].get();
        levelColors_[i] = ColorPanelFrame(start.LevelColors[i]);
        rows->addWidget(buttons_[i], i + 1, 0);
        rows->addWidget(fields_[i], i + 1, 1);
        rows->addWidget(levelColors_[i], i + 1, 2);
    }
    // The last row means that all levels are in use, which fits the fields, as they start enabled.
    // The handler is not connected yet, so this does not reach the logic.
    buttons_[kLightingLevels - 1]->setChecked(true);

    // A single ampersand would mark a keyboard shortcut; the doubled one is shown as one.
    sunAndSky_ = new QCheckBox(QStringLiteral("Enable sun && sky light"));
    auto* pictures = new QWidget;
    // 98 + 80 + 6 makes 184 pixels across and 80 + 12 makes 92 down, so the margin of 6 runs
    // around both pictures.
    pictures->setFixedSize(kHeightPicture.Left + kPictureSize + 6, kPictureSize + 12);
    directionPicture_ = Picture(pictures, kDirectionPicture, true);
    heightPicture_ = Picture(pictures, kHeightPicture, false);
    // Siblings made later are stacked higher, so the markers must be created after both pictures
    // to be seen on top of them.
    directionMarker_ = Marker(pictures);
    heightMarker_ = Marker(pictures);
    auto* lights = new QGridLayout;
    // The order sun, sky, top is relied on by the Pressed handlers below and by ShowSettings,
    // which address the panels by index.
    const char* lightCaptions[] = {"Sun", "Sky (ambient)", "From top"};
    const std::uint32_t lightColors[] = {start.SunLight, start.SkyLight, start.TopLight};
    for (int i = 0; i < 3; ++i) {
        lightPanels_[i] = ColorPanelFrame(lightColors[i]);
        lights->addWidget(new QLabel(QString::fromLatin1(lightCaptions[i])), 0, i);
        lights->addWidget(lightPanels_[i], 1, i);
    }
    autoApply_ = new QCheckBox(QStringLiteral("Apply automatically while editing"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presetRow);
    layout->addWidget(intro);
    layout->addLayout(rows);
    layout->addWidget(sunAndSky_);
    layout->addWidget(pictures);
    layout->addLayout(lights);
    layout->addWidget(autoApply_);
    layout->addStretch(1);

    // The map is fetched through a callback when it is needed, so no reference to the terrain is
    // fixed here. The state itself must outlive the dialog.
    logic_ = std::make_unique<HeightBasedLightPanel>(
        controls, [&state]() -> TMap& { return state.Session.Terrain; }, std::move(redraw));
    // Relighting a large grid takes long enough to want the progress that saving has.
    logic_->LongWork = [this](const std::function<void()>& work) { state_.RunLongTask(kLightingProgressCaption, work); };

    connect(levelGroup, &QButtonGroup::idToggled, this, [this](int level, bool checked) {
        // A change of row reports two buttons, the one left and the one chosen; only the chosen
        // one counts.
        if (!checked) return;
        Relit([&] { logic_->LevelCountChosen(level); });
        // Row ids start at 0 and counts at 1: choosing the third row gives level 2 and leaves
        // three rows enabled.
        ShowLevelCount(level + 1);
    });
    for (int i = 0; i < kLightingLevels; ++i) {
        levelColors_[i]->Pressed = [this, i](int, int) {
            // The current colour is read at the time of the press, so the colour dialog starts
            // from the latest setting, also after a preset.
            ChooseInto(levelColors_[i], logic_->Settings().LevelColors[i],
                       [this, i](std::uint32_t color) { Relit([&] { logic_->LevelColorChosen(i, color); }); });
        };
    }
    connect(sunAndSky_, &QCheckBox::toggled, this, [this](bool checked) {
        ShowSunAndSky(checked);
        Relit([&] { logic_->SunAndSkyToggled(checked); });
    });
    lightPanels_[0]->Pressed = [this](int, int) {
        ChooseInto(lightPanels_[0], logic_->Settings().SunLight,
                   [this](std::uint32_t c) { Relit([&] { logic_->SunLightChosen(c); }); });
    };
    lightPanels_[1]->Pressed = [this](int, int) {
        ChooseInto(lightPanels_[1], logic_->Settings().SkyLight,
                   [this](std::uint32_t c) { Relit([&] { logic_->SkyLightChosen(c); }); });
    };
    lightPanels_[2]->Pressed = [this](int, int) {
        ChooseInto(lightPanels_[2], logic_->Settings().TopLight,
                   [this](std::uint32_t c) { Relit([&] { logic_->TopLightChosen(c); }); });
    };
    directionPicture_->Pressed = [this](int x, int y) {
        Relit([&] { logic_->SunDirectionPicked(x, y); });
        // The marker is placed from the direction now in the settings, not from the mouse point,
        // so it shows what the logic made of the press.
        PlaceSun();
    };
    heightPicture_->Pressed = [this](int x, int y) {
        Relit([&] { logic_->SunHeightPicked(x, y); });
        PlaceSun();
    };
    connect(autoApply_, &QCheckBox::toggled, this,
            [this](bool checked) { Relit([&] { logic_->AutoApplyToggled(checked); }); });

    // The box starts unchecked and has sent no signal, so the sun and sky controls are disabled by
    // hand. PlaceSun reads the settings and therefore needs the logic to exist.
    ShowSunAndSky(false);
    PlaceSun();
}

THeightBasedLight::~THeightBasedLight() {
    // The fields are child widgets and are deleted later, by the base class. Taking the filter off
    // now keeps their last events away from a half-destroyed dialog.
    for (QLineEdit* field : fields_) field->removeEventFilter(this);
}

bool THeightBasedLight::eventFilter(QObject* watched, QEvent* event) {
    // Entering a field counts; coming back to this window or out of a popup does not.
    const auto entered = [event] {
        // The type must be tested first, because the cast below is only valid for a focus event.
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    // The filter is installed before the logic is created, so an early event can arrive while
    // logic_ is still null.
    if (logic_ && entered()) {
        for (QLineEdit* field : fields_) {
            if (watched == field) Relit([&] { logic_->LevelFieldsChanged(); });
        }
    }
    // The event is passed on in every case, so the field still gets its focus as usual.
    return QDialog::eventFilter(watched, event);
}

void THeightBasedLight::Relit(const std::function<void()>& change) { RunLightingChange(state_.Session, change); }

void THeightBasedLight::ChooseInto(PressFrame* panel, std::uint32_t current,
                                   const std::function<void(std::uint32_t)>& chosen) {
    const std::optional<std::uint32_t> color = ChooseColor(current);
    // Cancelling leaves both the panel's colour and the setting as they were.
    if (!color) return;
    ShowColor(panel, *color);
    chosen(*color);
}

// Enables the first rows only: a count of 3 leaves rows 0 to 2 usable. The radio buttons stay
// enabled, or the count could not be raised again.
void THeightBasedLight::ShowLevelCount(int count) {
    for (int i = 0; i < kLightingLevels; ++i) {
        fields_[i]->setEnabled(i < count);
        levelColors_[i]->setEnabled(i < count);
    }
}

void THeightBasedLight::ShowSunAndSky(bool enabled) {
    // The casts give the list one element type, which the loop over a braced list needs.
    for (QWidget* widget : {static_cast<QWidget*>(directionPicture_), static_cast<QWidget*>(heightPicture_),
                            static_cast<QWidget*>(directionMarker_), static_cast<QWidget*>(heightMarker_)}) {
        widget->setEnabled(enabled);
    }
    for (PressFrame* panel : lightPanels_) panel->setEnabled(enabled);
}

void THeightBasedLight::PlaceSun() {
    // The qualified name reaches the free function, which this method of the same name hides. It
    // is given the picture corners within the holder, so its results can go straight to move().
    const tSunMarkers markers = quarnel::PlaceSun(logic_->Settings().SunDirection, kDirectionPicture, kHeightPicture);
    directionMarker_->move(markers.Direction.Left, markers.Direction.Top);
    heightMarker_->move(markers.Height.Left, markers.Height.Top);
}

void THeightBasedLight::ShowSettings() {
    const tLightingSettings& settings = logic_->Settings();
    // LevelCount must be at least 1 here, since it becomes an index. If the check moves to another
    // row, idToggled runs the level handler; if the row stays the same there is no signal, so the
    // row states are set explicitly below.
    buttons_[settings.LevelCount - 1]->setChecked(true);
    ShowLevelCount(settings.LevelCount);
    for (int i = 0; i < kLightingLevels; ++i) ShowColor(levelColors_[i], settings.LevelColors[i]);
    {
        // Without the blocker the toggled handler would run SunAndSkyToggled for a value that came
        // from the settings. It also skips that handler's ShowSunAndSky, which is therefore called
        // after the block.
        const QSignalBlocker blocker(sunAndSky_);
        sunAndSky_->setChecked(settings.SunAndSky);
    }
    ShowSunAndSky(settings.SunAndSky);
    const std::uint32_t lights[] = {settings.SunLight, settings.SkyLight, settings.TopLight};
    for (int i = 0; i < 3; ++i) ShowColor(lightPanels_[i], lights[i]);
    PlaceSun();
}

void THeightBasedLight::SavePresetClick() {
    // An unset hook counts as a cancelled question.
    const std::optional<std::string> name = AskPresetName ? AskPresetName() : std::nullopt;
    if (!name) return;
    // Checked before the path is built: joined to an empty folder, the file name would stand alone
    // as a relative path.
    if (state_.UserFolder.empty()) {
        prompter_.Tell("Error", "There is no configuration folder to keep your presets in.", MessageKind::Error);
        return;
    }
    // The result is a message on failure and empty on success. The list passed along is the one
    // LoadPresetClick builds its menu from.
    if (const auto problem = logic_->SavePreset(*name, state_.UserFolder / kUserPresetFile, state_.Files.LightingPresets)) {
        prompter_.Tell("Error", *problem, MessageKind::Error);
    }
}

void THeightBasedLight::LoadPresetClick() {
    // The menu is rebuilt on each click, so it follows the current list and drops the old entries
    // with their handlers.
    presetMenu_->clear();
    for (std::size_t i = 0; i < state_.Files.LightingPresets.size(); ++i) {
        QAction* entry = presetMenu_->addAction(ToQt(state_.Files.LightingPresets[i].Name));
        // The entry keeps an index, not a reference, because the list can change while the entry
        // exists; the index is checked again before use.
        connect(entry, &QAction::triggered, this, [this, i] {
            if (i >= state_.Files.LightingPresets.size()) return;
            Relit([&] { logic_->PresetChosen(state_.Files.LightingPresets[i]); });
            ShowSettings();
        });
    }
    // popup() returns at once, so the choice arrives later through the triggered signal.
    presetMenu_->popup(QCursor::pos());
}

}  // namespace quarnel
