/*
 * Builds the object property panel from widgets at fixed pixel positions in two rows, without a Qt
 * layout. Line edits are wrapped in LineEditControl and stored by tPanelField, check boxes by
 * tPanelCheck, so the enum values serve as indices. What the user does leaves through the
 * callbacks FieldLeft, CheckClicked and MoreClicked, each of which may be empty. Further labelled
 * fields come from CreateGroup, and its caller places them and decides how long they live.
 */
#include "ui/objects/object_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

constexpr int kRowHeight = 21;
// The top row covers the pixels 2 to 22, which leaves a gap of three above the bottom row at 26.
constexpr int kTopRow = 2;
constexpr int kBottomRow = 26;

QLineEdit* Edit(TObjectPanel* panel, int x, int y, int width, const char* hint = nullptr) {
    auto* edit = new QLineEdit(panel);
    // The signal comes on Return and on loss of focus. FieldLeft is looked up at that moment, so
    // it can be set after the fields are made, or emptied later.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [panel] {
        if (panel->FieldLeft) panel->FieldLeft();
    });
    edit->setGeometry(x, y, width, kRowHeight);
    if (hint != nullptr) edit->setToolTip(QString::fromLatin1(hint));
    return edit;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kRowHeight);
    return label;
}

// A group's label and fields, children of the panel while the group is shown.
class QtGroupControls : public GroupControls {
public:
    QtGroupControls(TObjectPanel* panel, const QString& label, int fieldCount, int fieldWidth)
        : label_(new QLabel(label, panel)), fieldWidth_(fieldWidth) {
        // Gives the label the width of its text, so ControlWidth(0) is right before the label is
        // ever shown.
        label_->adjustSize();
        label_->hide();
        for (int i = 0; i < fieldCount; ++i) {
            auto* edit = Edit(panel, 0, 0, fieldWidth);
            edit->hide();
            edits_.push_back(edit);
            fields_.push_back(std::make_unique<LineEditControl>(edit));
        }
    }
    ~QtGroupControls() override {
        // The wrappers go first because they refer to the line edits deleted next. The widgets are
        // also children of the panel, which would delete them itself, so a group must be gone
        // before its panel is.
        fields_.clear();
        for (QLineEdit* edit : edits_) delete edit;
        delete label_;
    }
    EditControl& Field(int index) override { return *fields_[static_cast<std::size_t>(index)]; }
    int ControlWidth(int control) const override { return control == 0 ? label_->width() : fieldWidth_; }
    void PlaceControl(int control, tControlPlace place) override {
        // Control 0 is the label and control n is field n - 1: control 2 is edits_[1], the one
        // Field(1) wraps.
        QWidget* widget = control == 0 ? static_cast<QWidget*>(label_) : edits_[static_cast<std::size_t>(control - 1)];
        widget->setGeometry(place.X, place.Y, ControlWidth(control), kRowHeight);
        // A field that was disabled while in use becomes usable again once it is placed.
        widget->setEnabled(true);
        widget->show();
    }
    void Hide() override {
        label_->hide();
        for (QLineEdit* edit : edits_) edit->hide();
    }

private:
    QLabel* label_;
    int fieldWidth_;
    std::vector<QLineEdit*> edits_;
    std::vector<std::unique_ptr<LineEditControl>> fields_;
};

}  // namespace

TObjectPanel::TObjectPanel() {
    // Without a layout Qt cannot work out a minimum size, so it is set by hand: 26 + 21 + 2 = 49
    // high, and 540 wide for widgets that reach to x = 532.
    setMinimumHeight(kBottomRow + kRowHeight + 2);
    setMinimumWidth(540);
    using F = tPanelField;
    const auto field = [this](F which, QLineEdit* edit) {
        fields_[static_cast<std::size_t>(which)] = std::make_unique<LineEditControl>(edit);
    };
    Label(this, QStringLiteral("Type"), 4, kTopRow, 30);
    field(F::Type, Edit(this, 36, kTopRow, 60, "Right-click for an object selection menu"));
    position_ = Label(this, QStringLiteral("Position"), 100, kTopRow, 56);
    field(F::X, Edit(this, 160, kTopRow, 65, "x"));
    field(F::Y, Edit(this, 228, kTopRow, 65, "y"));
    field(F::Z, Edit(this, 296, kTopRow, 65, "z"));
    angle_ = Label(this, QStringLiteral("Angle"), 100, kBottomRow, 56);
    field(F::Angle1, Edit(this, 160, kBottomRow, 65, "rotate around vertical axis"));
    field(F::Angle2, Edit(this, 228, kBottomRow, 65));
    field(F::Angle3, Edit(this, 296, kBottomRow, 65));
    const auto check = [this](tPanelCheck which, const char* caption, int x, int y, int width) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setGeometry(x, y, width, kRowHeight);
        checks_[static_cast<std::size_t>(which)] = box;
        // The signal is clicked and not toggled, because setChecked does not emit clicked: a
        // SetCheck call updates the box without coming back as a user's click.
        connect(box, &QCheckBox::clicked, this, [this, which](bool on) {
            if (CheckClicked) CheckClicked(which, on);
        });
        return box;
    };
    check(tPanelCheck::Extend, "extend", 366, kBottomRow, 62)->setToolTip(QStringLiteral("Enables skewing of this object"));
    check(tPanelCheck::AIMode, "AIMode", 366, kTopRow, 70);
    field(F::AIMode, Edit(this, 436, kTopRow, 34));
    check(tPanelCheck::TeamID, "TeamID", 4, kBottomRow, 66);
    field(F::TeamID, Edit(this, 70, kBottomRow, 28));
    check(tPanelCheck::Scale, "Scale", 430, kBottomRow, 56);
    field(F::Scale, Edit(this, 488, kBottomRow, 44));
    more_ = new QPushButton(QStringLiteral("More.."), this);
    more_->setGeometry(474, kTopRow, 58, kRowHeight);
    connect(more_, &QPushButton::clicked, this, [this] {
        if (MoreClicked) MoreClicked();
    });
}

TObjectPanel::~TObjectPanel() = default;

// Relies on the constructor having stored a wrapper for this value, so a new tPanelField needs its
// own `field` call there.
EditControl& TObjectPanel::Field(tPanelField field) { return *fields_[static_cast<std::size_t>(field)]; }

QLineEdit* TObjectPanel::FieldWidget(tPanelField field) const { return fields_[static_cast<std::size_t>(field)]->Widget(); }

void TObjectPanel::SetCheck(tPanelCheck box, bool checked) { CheckWidget(box)->setChecked(checked); }

void TObjectPanel::SetCheckEnabled(tPanelCheck box, bool enabled) { CheckWidget(box)->setEnabled(enabled); }

void TObjectPanel::SetPositionLabel(std::string_view text) { position_->setText(ToQt(text)); }

void TObjectPanel::SetAngleLabelEnabled(bool enabled) { angle_->setEnabled(enabled); }

void TObjectPanel::SetMoreEnabled(bool enabled) { more_->setEnabled(enabled); }

// The caller owns the returned group; letting it go removes its label and fields from the panel at
// once.
std::unique_ptr<GroupControls> TObjectPanel::CreateGroup(std::string_view label, int fieldCount, int fieldWidth) {
    return std::make_unique<QtGroupControls>(this, ToQt(label), fieldCount, fieldWidth);
}

}  // namespace quarnel
