#pragma once
// The terrain import wizard window: three pages over ImportWizard, which builds the map into the grid it
// is run on.

#include <QDialog>
#include <array>

#include "core/platform/prompter.h"
#include "core/terrain/import_wizard.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace quarnel {

class TImportWizard : public QDialog {
    Q_OBJECT
public:
    TImportWizard(PictureCodec& codec, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the wizard modally on `grid`, starting afresh; true when the map was built into it.
    bool Execute(TMap& grid);
    // Starts a run on `grid` without showing the window: no files, no boxes checked, the first page.
    void Begin(TMap& grid);

    void NextClick();
    void PreviousClick();

    const ImportWizard& Wizard() const { return wizard_; }
    QCheckBox* RowBox(tImportRole role) const { return rows_[Index(role)].Box; }
    QPushButton* OpenButton(tImportRole role) const { return rows_[Index(role)].Open; }
    QPushButton* HelpButton(tImportRole role) const { return rows_[Index(role)].Help; }
    QCheckBox* CloseExistingMapBox() const { return closeMap_; }
    QGroupBox* ColourOrderGroup() const { return colourGroup_; }
    QRadioButton* RedButton() const { return red_; }
    QRadioButton* BlueButton() const { return blue_; }
    QLineEdit* BlackField() const { return black_; }
    QLineEdit* WhiteField() const { return white_; }
    QCheckBox* RemoveZeroBox() const { return removeZero_; }
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CancelButton() const { return cancel_; }
    QStackedWidget* Pages() const { return pages_; }

private:
    struct RowControls {
        QCheckBox* Box = nullptr;
        QPushButton* Open = nullptr;
        QPushButton* Help = nullptr;
    };
    static std::size_t Index(tImportRole role) { return static_cast<std::size_t>(role); }

    QWidget* BuildImagesPage();
    QWidget* BuildHeightValuesPage();
    // The controls show the wizard's state and its current page.
    void ShowRows();
    void ShowPage();
    void FitPage();
    // The wizard takes what the user entered on the pages.
    void TakeFields();

    ImportWizard wizard_;
    Prompter& prompter_;
    TMap* grid_ = nullptr;
    std::array<RowControls, kImportRoleCount> rows_;
    QCheckBox* closeMap_ = nullptr;
    QGroupBox* colourGroup_ = nullptr;
    QRadioButton* red_ = nullptr;
    QRadioButton* blue_ = nullptr;
    QLineEdit* black_ = nullptr;
    QLineEdit* white_ = nullptr;
    QCheckBox* removeZero_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace quarnel
