/*
 * Runs a three-page wizard window over an ImportWizard, which holds the answers and builds the
 * map. ShowRows and ShowPage copy its state into the controls, and TakeFields copies the entries
 * back before the page changes. A run begins with Begin, which sets the target grid and resets the
 * wizard; NextClick then advances it until it is done and the dialog accepts. Execute wraps this
 * in a modal run and forgets the grid afterwards.
 */
#include "ui/terrain/import_wizard_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/platform/progress_task.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

QLabel* Text(const char* text) {
    auto* label = new QLabel(DisplayText(text));
    // Wrapping makes the label's height depend on its width, which is why FitPage asks the layout
    // for a height at the current width.
    label->setWordWrap(true);
    return label;
}

}  // namespace

TImportWizard::TImportWizard(PictureCodec& codec, Prompter& prompter, QWidget* parent)
    : QDialog(parent), wizard_(codec), prompter_(prompter) {
    using namespace wizard_text;
    setWindowTitle(ToQt(kCaption));
    pages_ = new QStackedWidget;
    // The pages must be added in the order of tWizardPage, because ShowPage uses the enum value as
    // the stack index.
    pages_->addWidget(BuildImagesPage());
    pages_->addWidget(BuildHeightValuesPage());
    auto* finish = new QWidget;
    auto* finishLayout = new QVBoxLayout(finish);
    finishLayout->addWidget(Text(kFinish));
    finishLayout->addStretch(1);
    pages_->addWidget(finish);

    previous_ = new QPushButton(ToQt(kPrevious));
    next_ = new QPushButton(ToQt(kNext));
    next_->setDefault(true);
    cancel_ = new QPushButton(ToQt(kCancel));
    connect(previous_, &QPushButton::clicked, this, &TImportWizard::PreviousClick);
    connect(next_, &QPushButton::clicked, this, &TImportWizard::NextClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    ShowRows();
    ShowPage();
}

QWidget* TImportWizard::BuildImagesPage() {
    using namespace wizard_text;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Text(kGreeting));
    layout->addWidget(Text(kWhichImages));
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kImportRoleCount; ++i) {
        const auto role = static_cast<tImportRole>(i);
        RowControls& row = rows_[i];
        row.Box = new QCheckBox(ToQt(kRowLabels[i]));
        row.Open = new QPushButton(QStringLiteral("..."));
        row.Help = new QPushButton(QStringLiteral("?"));
        row.Open->setMaximumWidth(40);
        row.Help->setMaximumWidth(40);
        // clicked is sent for the user's clicks but not for setChecked(), so the ShowRows call
        // inside does not start the handler again.
        connect(row.Box, &QCheckBox::clicked, this, [this, role](bool checked) {
            wizard_.ClickBox(role, checked, prompter_);
            // The click has already changed the box on screen; this sets it to what the wizard
            // actually recorded.
            ShowRows();
        });
        connect(row.Open, &QPushButton::clicked, this, [this, role] {
            wizard_.OpenFile(role, prompter_);
            ShowRows();
        });
        connect(row.Help, &QPushButton::clicked, this,
                [this, i] { prompter_.Tell(kHelpCaption, kRowHelp[i], MessageKind::Information); });
        const int line = static_cast<int>(i);
        grid->addWidget(row.Box, line, 0);
        grid->addWidget(row.Open, line, 1);
        grid->addWidget(row.Help, line, 2);
    }
    layout->addLayout(grid);
    closeMap_ = new QCheckBox(ToQt(kCloseExistingMap));
    layout->addWidget(closeMap_);
    layout->addStretch(1);
    return page;
}

QWidget* TImportWizard::BuildHeightValuesPage() {
    using namespace wizard_text;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    colourGroup_ = new QGroupBox;
    auto* colour = new QVBoxLayout(colourGroup_);
    colour->addWidget(Text(kColourOrderQuestion));
    // Radio buttons with the same parent exclude each other, so checking one clears the other.
    red_ = new QRadioButton(ToQt(kRed));
    blue_ = new QRadioButton(ToQt(kBlue));
    colour->addWidget(red_);
    colour->addWidget(blue_);
    layout->addWidget(colourGroup_);

    auto* levels = new QGroupBox;
    auto* levelsLayout = new QVBoxLayout(levels);
    levelsLayout->addWidget(Text(kLevelsIntro));
    levelsLayout->addWidget(Text(kLevelsHint));
    black_ = new QLineEdit;
    white_ = new QLineEdit;
    auto* form = new QFormLayout;
    form->addRow(ToQt(kBlackLabel), black_);
    form->addRow(ToQt(kWhiteLabel), white_);
    levelsLayout->addLayout(form);
    layout->addWidget(levels);

    removeZero_ = new QCheckBox(ToQt(kRemoveZero));
    layout->addWidget(removeZero_);
    layout->addStretch(1);
    return page;
}

void TImportWizard::Begin(TMap& grid) {
    grid_ = &grid;
    wizard_.Reset();
    // Has to follow Reset, so that the controls show the fresh state and not the entries of an
    // earlier run.
    ShowRows();
    ShowPage();
}

bool TImportWizard::Execute(TMap& grid) {
    Begin(grid);
    // Accepted comes from NextClick once the wizard is done; Cancel or closing the window gives
    // false.
    const bool built = exec() == QDialog::Accepted;
    // The grid belongs to the caller and may not outlive this call; with the pointer cleared,
    // NextClick does nothing.
    grid_ = nullptr;
    return built;
}

// Writes the wizard's values into the controls of both entry pages, whichever page is in front.
void TImportWizard::ShowRows() {
    for (std::size_t i = 0; i < kImportRoleCount; ++i) {
        rows_[i].Box->setChecked(wizard_.Row(static_cast<tImportRole>(i)).Checked);
    }
    closeMap_->setChecked(wizard_.CloseExistingMap);
    removeZero_->setChecked(wizard_.RemoveZeroTriangles);
    (wizard_.RedMostSignificant ? red_ : blue_)->setChecked(true);
    black_->setText(ToQt(wizard_.BlackLevelText));
    white_->setText(ToQt(wizard_.WhiteLevelText));
}

void TImportWizard::ShowPage() {
    const tWizardPage page = wizard_.Page();
    pages_->setCurrentIndex(static_cast<int>(page));
    colourGroup_->setVisible(wizard_.AsksColourOrder());
    removeZero_->setVisible(wizard_.AsksRemoveZero());
    previous_->setVisible(page != tWizardPage::Images);
    next_->setText(ToQt(page == tWizardPage::Finish ? wizard_text::kFinishButton : wizard_text::kNext));
    // Comes last, because the groups shown or hidden above change the height the page needs.
    FitPage();
}

void TImportWizard::FitPage() {
    // The pages differ in height, and a group shown on the way makes one taller still; the dialog keeps
    // the size it first opened with unless it grows here, and its wrapped texts were squeezed over one
    // another. Wrapped texts need their height for the dialog's width.
    layout()->activate();
    int needed = minimumSizeHint().height();
    if (layout()->hasHeightForWidth()) needed = std::max(needed, layout()->totalHeightForWidth(width()));
    // Grows only: with 480 needed, a height of 400 becomes 480, while a height of 500 is kept. The
    // width does not change, so the height computed for it stays right.
    if (needed > height()) resize(width(), needed);
}

void TImportWizard::TakeFields() {
    wizard_.CloseExistingMap = closeMap_->isChecked();
    wizard_.RedMostSignificant = red_->isChecked();
    wizard_.BlackLevelText = FromQt(black_->text());
    wizard_.WhiteLevelText = FromQt(white_->text());
    wizard_.RemoveZeroTriangles = removeZero_->isChecked();
}

void TImportWizard::NextClick() {
    // Without a run started by Begin there is no grid to build into.
    if (grid_ == nullptr) return;
    // Next works on the wizard's own values, so the entries must be handed over first.
    TakeFields();
    // Reading the pictures and building the map run off the window's thread, with progress when long.
    std::optional<std::string> failure;
    // Captures locals by reference, so it must have finished before this method goes on to read
    // failure.
    const auto next = [&] { failure = wizard_.Next(*grid_); };
    // A null caption means the step is run directly, with no progress shown.
    if (const char* caption = wizard_.NextProgressCaption()) {
        RunWithProgress(this, ToQt(caption), next);
    } else {
        next();
    }
    if (failure) {
        prompter_.Tell(wizard_text::kErrorCaption, *failure, MessageKind::Error);
        // The page stays as it is, so the user can correct the entries and press the button again.
        return;
    }
    // Tested before ShowPage, since a finished wizard closes the window and has no further page to
    // show.
    if (wizard_.Done()) {
        accept();
        return;
    }
    ShowPage();
}

void TImportWizard::PreviousClick() {
    // Keeps what was typed on the page being left; going back has no failure to report.
    TakeFields();
    wizard_.Previous();
    ShowPage();
}

}  // namespace quarnel
