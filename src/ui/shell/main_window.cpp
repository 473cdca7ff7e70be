#include "ui/shell/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/editor/brush_step.h"
#include "core/editor/closing_prompt.h"
#include "core/editor/gmm_launch.h"
#include "core/editor/package_open.h"
#include "core/editor/package_save.h"
#include "core/editor/picture_commands.h"
#include "core/editor/terrain_commands.h"
#include "core/package/map_names.h"
#include "core/terrain/brush_tool_bar.h"
#include "core/terrain/color_panel.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/height_panel.h"
#include "core/terrain/reshape.h"
#include "images/qimage_codec.h"
#include "ui/platform/color_choice.h"
#include "ui/platform/line_edit_control.h"
#include "ui/platform/press_frame.h"
#include "ui/platform/qt_text.h"
#include "ui/platform/slider_adapter.h"
#include "ui/shell/about_box.h"
#include "ui/shell/console_frame.h"
#include "ui/terrain/heightbased_lighting_dialog.h"
#include "ui/terrain/import_wizard_dialog.h"
#include "ui/terrain/new_terrain_dialog.h"
#include "ui/terrain/reshape_dialogs.h"
#include "ui/treeedit/terrain_header_window.h"
#include "ui/treeedit/tree_view_window.h"
#include "ui/view/renderer_menu.h"
#include "ui/view/scene_view.h"
#include "ui/worldfile/missions_window.h"

namespace quarnel {

namespace {

struct ModeInfo {
    tEditMode Mode;
    const char* Button;
    const char* Hint;
    const char* Entry;
    Qt::Key Key;
};

constexpr ModeInfo kModes[] = {
    {tEditMode::emCamera, "Camera",
     "Fly around: left button to turn, right button to slide, both buttons to move forward.", "Camera mode", Qt::Key_F1},
    {tEditMode::emHeight, "Height",
     "Paint the elevation of the terrain. Please note that you can always hold down CTRL to fly around.",
     "Height editing mode", Qt::Key_F2},
    {tEditMode::emLight, "Light", "Paint the color of the terrain", "Light editing mode", Qt::Key_F3},
    {tEditMode::emTriangle, "Triangles", "Shows/hides triangles; left button: show; right button: make invisible",
     "Triangle editing mode", Qt::Key_F4},
    {tEditMode::emObject, "Objects", "Triangle manipulating tools; check the items at the bottom for details",
     "Object editing mode", Qt::Key_F5},
};

// The entries of the special-properties menu, in the order the object panel addresses them.
constexpr const char* kSpecialProperties[] = {
    "&Lighting",      "&Object data",      "&Vimpherd params", "&Mecc shop items", "&Reaper shop items",
    "&Trigger type",  "Spline &key time",  "Spline path &3D",  "Spline &scale",    "Spline start &ID",
    "&Flicks",        "&AI data",          "&Directions",
};

QLineEdit* NumberField(const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setMaximumWidth(70);
    return field;
}

void Paint(QWidget* widget, const QString& background) {
    widget->setStyleSheet(QStringLiteral("background: %1;").arg(background));
}

// The real prompter, except that the first file to open is already chosen.
class ChosenFilePrompter : public Prompter {
public:
    ChosenFilePrompter(Prompter& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
    DialogButton ShowMessage(const MessageBoxRequest& request) override { return inner_.ShowMessage(request); }
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override {
        if (!path_.empty()) return std::exchange(path_, std::string());
        return inner_.ChooseOpenFile(request);
    }
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override {
        return inner_.ChooseSaveFile(request);
    }
    std::optional<SaveFileChoice> ChooseSaveFileAndType(const FileDialogRequest& request) override {
        return inner_.ChooseSaveFileAndType(request);
    }
    ListDialogResult ShowFileList(const ListDialogRequest& request) override { return inner_.ShowFileList(request); }
    DialogOutcome ShowMapNames(MapNamesModel& model) override { return inner_.ShowMapNames(model); }

private:
    Prompter& inner_;
    std::string path_;
};

}  // namespace

TForm2::TForm2(std::unique_ptr<EditorState> state, EditorServices services, TConsoleFrame& console)
    : state_(std::move(state)),
      services_(services),
      console_(console),
      pictures_(std::make_unique<QtPictureCodec>()) {
    state_->LayoutChanged = [this] { ApplyLayout(); };
    state_->DeselectObject = [this] { state_->Deselect(); };
    state_->SetMinimised = [this](bool minimised) { minimised ? showMinimized() : showNormal(); };
    state_->TerrainNotifications.HeaderChanged = [this] { UpdateTerrainHeader(); };
    state_->ClearTerrain = [this] { ClearTerrainClick(); };
    setWindowTitle(ToQt(state_->Caption));
    resize(1024, 768);
    view_ = new TSceneView(*state_, services_.prompter);
    bottom_ = new QWidget;
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(bottom_);
    setCentralWidget(central);
    BuildMenus();
    ConnectRendererMenu(*this, *view_, services_.prompter);
    BuildToolBar();
    BuildBottomPanel();

    about_ = std::make_unique<TAboutBox>(services_.sound, this);
    importWizard_ = std::make_unique<TImportWizard>(*pictures_, services_.prompter, this);
    missionTree_ = std::make_unique<TTreeViewWindow>(TTreeViewWindow::Kind::Mission, services_.prompter);
    missions_ = std::make_unique<TForm11>(*state_, services_.prompter, *missionTree_);
    missions_->OpenMissionTree = [this] { MissionTreeViewClick(); };
    lighting_ = std::make_unique<THeightBasedLight>(*state_, [this] { view_->Draww(); });
    view_->TerrainMove = [this](const tViewPointer& pointer) { TerrainBrushMove(pointer); };
    // The boxes of start-up already show the window in its "no map" layout.
    ApplyLayout();
}

TForm2::~TForm2() {
    // The panels' logic goes before the controls it is bound to.
    state_->TerrainNotifications.HeightRangeChanged = {};
    brushBar_.reset();
    heightPanel_.reset();
    colorPanel_.reset();
    lighting_.reset();
    // The windows bound to the trees go before the trees.
    mapTree_.reset();
    missions_.reset();
    missionTree_.reset();
}

QAction* TForm2::AddEntry(QMenu* menu, const QString& text, std::function<void()> action, const QKeySequence& key) {
    QAction* entry = menu->addAction(text);
    if (!key.isEmpty()) entry->setShortcut(key);
    if (action) {
        connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    } else {
        entry->setEnabled(false);
    }
    return entry;
}

QAction* TForm2::AddCheck(QMenu* menu, const QString& text, bool checked, std::function<void(bool)> action,
                          const QKeySequence& key) {
    QAction* entry = menu->addAction(text);
    entry->setCheckable(true);
    entry->setChecked(checked);
    if (!key.isEmpty()) entry->setShortcut(key);
    if (action) connect(entry, &QAction::toggled, this, [action = std::move(action)](bool on) { action(on); });
    return entry;
}

void TForm2::BuildMenus() {
    const bool lite = IsLite(state_->Build);
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    Prompter& prompter = services_.prompter;
    EditorState& state = *state_;
    AddEntry(file, QStringLiteral("New map..."), [=, this, &state, &prompter] {
        RunCommand([&] { New1Click(state, prompter); });
    });
    AddEntry(file, QStringLiteral("Open map..."), [=, this, &state, &prompter] {
        RunCommand([&] { Open1Click(state, prompter); });
    });
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Save map"), [=, this, &state, &prompter] {
        RunCommand([&] { Savemap1Click(state, prompter); });
    }));
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Save map as..."), [=, this, &state, &prompter] {
        RunCommand([&] { Saveterrainas1Click(state, prompter); });
    }));
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Save && launch map (GMM)"), [=, this, &state, &prompter] {
        RunCommand([&] { Save1Click(state, prompter, services_.settings, services_.launcher); });
    }));
    mapDependent_.push_back(file->addSeparator());
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Close map"), [this] { CloseMapClick(); }));
    mapDependent_.push_back(file->addSeparator());
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Clear terrain"), [this] {
        RunCommand([this] { ClearTerrainClick(); });
    }));
    mapDependent_.push_back(AddEntry(file, QStringLiteral("Clear objects"), [this] { ClearObjectsClick(); }));
    QMenu* import = file->addMenu(QStringLiteral("Import"));
    AddEntry(import, QStringLiteral("Terrain import wizard..."), [this] { TerrainImportWizardClick(); });
    AddEntry(import, QStringLiteral("Terrain (GTI)..."), [=, this, &state, &prompter] {
        RunCommand([&] { ImportTerrainClick(state, prompter); });
    });
    AddEntry(import, QStringLiteral("Objects (W_*.BIN)..."), [=, this, &state, &prompter] {
        RunCommand([&] { objects1Click(state, prompter); });
    });
    mapDependent_.push_back(import->menuAction());
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    PictureCodec& pictures = *pictures_;
    AddEntry(exportMenu, QStringLiteral("Export light map..."), [=, this, &state, &prompter, &pictures] {
        RunCommand([&] { ExportLightMapClick(state, prompter, pictures); });
    });
    AddEntry(exportMenu, QStringLiteral("Export height map..."), [=, this, &state, &prompter, &pictures] {
        RunCommand([&] { ExportHeightMapClick(state, prompter, pictures); });
    });
    AddEntry(exportMenu, QStringLiteral("Export triangle map..."), [=, this, &state, &prompter, &pictures] {
        RunCommand([&] { ExportTriangleMapClick(state, prompter, pictures); });
    });
    AddEntry(exportMenu, QStringLiteral("Expor terrain..."), [=, this, &state, &prompter] {
        RunCommand([&] { ExportTerrainClick(state, prompter); });
    });
    AddEntry(exportMenu, QStringLiteral("Export objects..."), [=, this, &state, &prompter] {
        RunCommand([&] { SaveObjectsClick(state, prompter); });
    });
    AddEntry(exportMenu, QStringLiteral("Export to AGSPT map format..."), [=, this, &state, &prompter, &pictures] {
        RunCommand([&] { ExportAgsptClick(state, prompter, pictures); });
    });
    mapDependent_.push_back(exportMenu->menuAction());
    mapDependent_.push_back(file->addSeparator());
    AddEntry(file, QStringLiteral("E&xit"), [this] { close(); });

    QMenu* editor = bar->addMenu(QStringLiteral("Editor"));
    AddCheck(editor, QStringLiteral("Draw dome"), true);
    AddEntry(editor, QStringLiteral("Dome Color..."));
    AddEntry(editor, QStringLiteral("Sea color..."));
    AddEntry(editor, QStringLiteral("Sea ground color..."));
    AddEntry(editor, QStringLiteral("Go to location..."));
    if (!lite) AddCheck(editor, QStringLiteral("Visitor mode"), false, {}, QKeySequence(Qt::CTRL | Qt::Key_M));
    AddCheck(editor, QStringLiteral("View terrain mesh"), false, {}, QKeySequence(Qt::Key_F9));
    AddCheck(editor, QStringLiteral("Draw real objects"), false,
             [this](bool on) { state_->View.DrawRealObjects = on; }, QKeySequence(Qt::Key_F10));
    AddCheck(editor, QStringLiteral("View objects through terrain"), false, {}, QKeySequence(Qt::Key_F11));
    auto* modes = new QActionGroup(this);
    for (const ModeInfo& info : kModes) {
        QAction* entry = AddCheck(editor, QString::fromLatin1(info.Entry), info.Mode == tEditMode::emCamera, {},
                                  QKeySequence(info.Key));
        modes->addAction(entry);
        const tEditMode mode = info.Mode;
        connect(entry, &QAction::triggered, this, [this, mode] { SelectModeClick(mode); });
        modeActions_[mode] = entry;
    }
    AddCheck(editor, QStringLiteral("World objects visible"), true,
             [this](bool on) { state_->View.WorldObjectsVisible = on; }, QKeySequence(Qt::Key_F6));
    if (lite) AddCheck(editor, QStringLiteral("World objects editable"), true);
    AddCheck(editor, QStringLiteral("Mission objects visible"), true,
             [this](bool on) { state_->View.MissionObjectsVisible = on; }, QKeySequence(Qt::Key_F7));
    if (lite) {
        AddCheck(editor, QStringLiteral("Mission objects editable"), true);
    } else {
        AddCheck(editor, QStringLiteral("Edit mission objects"), false, {}, QKeySequence(Qt::Key_F8));
    }
    mapDependent_.push_back(editor->menuAction());

    QMenu* terrain = bar->addMenu(QStringLiteral("Terrain"));
    AddEntry(terrain, QStringLiteral("(GTI properties - useless)"), [this] { TerrainHeaderClick(); });
    AddEntry(terrain, QStringLiteral("Stretch / Move..."), [this, &state, &prompter] {
        TStretchDialog dialog(state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) RunCommand([&] { ApplyStretch(state.Session.Terrain, dialog.Values()); });
    });
    AddEntry(terrain, QStringLiteral("Crop..."), [this, &state, &prompter] {
        TEdgesDialog dialog(TEdgesDialog::Kind::Crop, state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) RunCommand([&] { state.Session.Terrain = Crop(state.Session.Terrain, dialog.Amounts()); });
    });
    AddEntry(terrain, QStringLiteral("Add borders..."), [this, &state, &prompter] {
        TEdgesDialog dialog(TEdgesDialog::Kind::AddBorders, state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) {
            RunCommand([&] { state.Session.Terrain = AddBorders(state.Session.Terrain, dialog.Amounts(), dialog.SolidBorder()); });
        }
    });
    AddEntry(terrain, QStringLiteral("Fix open edges..."), [this, &state] {
        TFixEdgesDlg dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            RunCommand([&] { FixOpenEdges(state.Session.Terrain, dialog.Level(), dialog.Edges()); });
        }
    });
    AddEntry(terrain, QStringLiteral("Soften map (no edges)"), [this, &state] {
        RunCommand([&] { SoftenMap(state.Session.Terrain); });
    });
    AddEntry(terrain, QStringLiteral("Soften map (including edges)"), [this, &state] {
        RunCommand([&] { SoftenMapIncludingEdges(state.Session.Terrain); });
    });
    AddEntry(terrain, QStringLiteral("Automatic lighting..."), [this] {
        lighting_->show();
        lighting_->raise();
    });
    mapDependent_.push_back(terrain->menuAction());

    QMenu* map = bar->addMenu(QStringLiteral("Map"));
    AddEntry(map, QStringLiteral("Map names and properties..."), [=, this, &state, &prompter] {
        RunCommand([&] {
            MapNamesModel model(state.Session.Document, state.Build);
            EditMapNames(prompter, model);
        });
    });
    AddEntry(map, QStringLiteral("Map objects tree view..."), [this] { MapTreeViewClick(); });
    AddEntry(map, QStringLiteral("Missions..."), [this] { MissionsClick(); });
    AddEntry(map, QStringLiteral("Mission objects tree view..."), [this] { MissionTreeViewClick(); });
    AddEntry(map, QStringLiteral("Marker report..."));
    AddEntry(map, QStringLiteral("Place all object on surface"));
    mapDependent_.push_back(map->menuAction());

    QMenu* special = bar->addMenu(QStringLiteral("Special"));
    AddEntry(special, QStringLiteral("Create weird matrix"));
    if (lite) {
        AddEntry(special, QStringLiteral("Create inverse parabolic shape"));
    } else {
        AddEntry(special, QStringLiteral("Create inverse parabolic shape"),
                 [this, &state] { RunCommand([&] { CreateInverseParabolicShape(state.Session.Terrain); }); });
    }
    AddCheck(special, QStringLiteral("Display non-error messages"), false,
             [this](bool) { DisplayNonErrorMessagesClick(); });
    if (!lite) {
        AddEntry(special, QStringLiteral("Model debugger..."));
        AddEntry(special, QStringLiteral("Reload simple models"), [=, this, &state, &prompter] {
            RunCommand([&] { ReloadMapObj(state.ProgramFolder / "MapObj.txt", state.Files.SimpleModels, prompter); });
        });
        AddCheck(special, QStringLiteral("Object list"), false)->setEnabled(false);
        AddEntry(special, QStringLiteral("Ambient sounds..."));
    }
    mapDependent_.push_back(special->menuAction());

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    AddEntry(help, QStringLiteral("Show console"), [this] { ShowConsoleClick(); });
    AddEntry(help, QStringLiteral("About..."), [this] { AboutClick(); });

    // The view's object menu; its actions come with object editing.
    objectPopup_ = new QMenu(this);
    AddEntry(objectPopup_, QStringLiteral("Copy last object here"));
    prefabMenu_ = objectPopup_->addMenu(QStringLiteral("Create object from list"));
    AddEntry(objectPopup_, QStringLiteral("Delete object under cursor"));
}

void TForm2::BuildToolBar() {
    leftBar_ = new QToolBar(QStringLiteral("Tools"), this);
    leftBar_->setMovable(false);
    leftBar_->setOrientation(Qt::Vertical);
    addToolBar(Qt::LeftToolBarArea, leftBar_);
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    for (const ModeInfo& info : kModes) {
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(info.Button));
        button->setToolTip(QString::fromLatin1(info.Hint));
        button->setCheckable(true);
        button->setChecked(info.Mode == tEditMode::emCamera);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(72);
        modeGroup_->addButton(button);
        const tEditMode mode = info.Mode;
        connect(button, &QToolButton::clicked, this, [this, mode] { SelectModeClick(mode); });
        modeButtons_[mode] = button;
        leftBar_->addWidget(button);
    }
    leftBar_->addSeparator();
    const auto addGroup = [this](const QString& title, int maximum, int start) -> std::pair<QSlider*, QLineEdit*> {
        auto* group = new QGroupBox(title);
        auto* layout = new QVBoxLayout(group);
        auto* slider = new QSlider(Qt::Vertical);
        slider->setRange(0, maximum);
        slider->setValue(start);
        slider->setMinimumHeight(90);
        auto* field = NumberField(QString::number(start), group);
        layout->addWidget(slider, 0, Qt::AlignHCenter);
        layout->addWidget(field);
        leftBar_->addWidget(group);
        return {slider, field};
    };
    const auto [sizeSlider, sizeField] = addGroup(QStringLiteral("Size"), BrushToolBar::kSizeMaximum, 2);
    const auto [alphaSlider, alphaField] = addGroup(QStringLiteral("Alpha"), BrushToolBar::kAlphaMaximum, 100);
    auto& sizeControl = *sliders_.emplace_back(std::make_unique<SliderAdapter>(sizeSlider));
    auto& sizeText = *fields_.emplace_back(std::make_unique<LineEditControl>(sizeField));
    auto& alphaControl = *sliders_.emplace_back(std::make_unique<SliderAdapter>(alphaSlider));
    auto& alphaText = *fields_.emplace_back(std::make_unique<LineEditControl>(alphaField));
    brushBar_ = std::make_unique<BrushToolBar>(state_->Tools, sizeControl, sizeText, alphaControl, alphaText);
}

void TForm2::BuildBottomPanel() {
    auto* row = new QHBoxLayout(bottom_);
    row->setContentsMargins(4, 4, 4, 4);

    auto* height = new QWidget;
    auto* heightLayout = new QHBoxLayout(height);
    heightLayout->addWidget(new QLabel(QStringLiteral("Minimum height")));
    QLineEdit* minimum = NumberField(QStringLiteral("-40"), height);
    heightLayout->addWidget(minimum);
    auto* heightSlider = new QSlider(Qt::Horizontal);
    heightSlider->setRange(0, HeightPanel::kSliderMaximum);
    heightSlider->setValue(0);
    heightLayout->addWidget(heightSlider, 1);
    heightLayout->addWidget(new QLabel(QStringLiteral("Maximum height")));
    QLineEdit* maximum = NumberField(QStringLiteral("1000"), height);
    heightLayout->addWidget(maximum);
    heightLayout->addWidget(new QLabel(QStringLiteral("Current height")));
    QLineEdit* current = NumberField(QStringLiteral("-40"), height);
    heightLayout->addWidget(current);
    auto& minimumText = *fields_.emplace_back(std::make_unique<LineEditControl>(minimum));
    auto& maximumText = *fields_.emplace_back(std::make_unique<LineEditControl>(maximum));
    auto& currentText = *fields_.emplace_back(std::make_unique<LineEditControl>(current));
    auto& heightControl = *sliders_.emplace_back(std::make_unique<SliderAdapter>(heightSlider));
    heightPanel_ = std::make_unique<HeightPanel>(state_->Tools, minimumText, maximumText, currentText, heightControl);
    state_->TerrainNotifications.HeightRangeChanged = [this](float low, float high) {
        heightPanel_->HeightRangeChanged(low, high);
    };
    modePanels_[tEditMode::emHeight] = height;

    auto* colour = new QWidget;
    auto* colourLayout = new QGridLayout(colour);
    const char* channels[] = {"Red", "Green", "Blue"};
    std::array<PressFrame*, 3> strips{};
    std::array<EditControl*, 3> channelFields{};
    for (int i = 0; i < 3; ++i) {
        strips[i] = new PressFrame;
        strips[i]->setFixedSize(ColorPanel::kStripWidth, ColorPanel::kStripHeight);
        colourLayout->addWidget(strips[i], i, 0);
        colourLayout->addWidget(new QLabel(QString::fromLatin1(channels[i])), i, 2);
        QLineEdit* field = NumberField(QStringLiteral("0"), colour);
        colourLayout->addWidget(field, i, 3);
        channelFields[i] = fields_.emplace_back(std::make_unique<LineEditControl>(field)).get();
    }
    auto* swatch = new PressFrame;
    swatch->setFixedSize(64, 64);
    colourLayout->addWidget(swatch, 0, 1, 3, 1);
    // The strips run from the brush colour without the channel to the brush colour with it at full.
    const auto showColor = [this, strips, swatch] {
        const std::uint32_t color = state_->Tools.BrushColor;
        const auto css = [](std::uint32_t c) { return ToQColor(c).name(); };
        Paint(swatch, css(color));
        for (int i = 0; i < 3; ++i) {
            Paint(strips[i], QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                 .arg(css(WithColorChannel(color, i, 0)), css(WithColorChannel(color, i, 255))));
        }
    };
    colorPanel_ = std::make_unique<ColorPanel>(state_->Tools, *channelFields[0], *channelFields[1],
                                               *channelFields[2], showColor);
    showColor();
    for (int i = 0; i < 3; ++i) strips[i]->Pressed = [this, i](int x, int) { colorPanel_->StripPressed(i, x); };
    swatch->Pressed = [this](int, int) {
        if (const auto chosen = ChooseColorValue(this, state_->Tools.BrushColor)) colorPanel_->SetBrushColor(*chosen);
    };
    modePanels_[tEditMode::emLight] = colour;

    auto* triangles = new QWidget;
    auto* triangleLayout = new QHBoxLayout(triangles);
    auto* triangleGroup = new QButtonGroup(triangles);
    const std::pair<const char*, tTriangleTool> tools[] = {
        {"Triangles", tTriangleTool::Triangle},
        {"Tiling", tTriangleTool::Tiling},
        {"Smoothing", tTriangleTool::Smoothing},
        {"Fill", tTriangleTool::Fill},
    };
    for (const auto& [caption, kind] : tools) {
        auto* tool = new QToolButton;
        tool->setText(QString::fromLatin1(caption));
        tool->setToolTip(QString::fromLatin1(TriangleToolHint(kind)));
        tool->setCheckable(true);
        triangleGroup->addButton(tool);
        triangleLayout->addWidget(tool);
        connect(tool, &QToolButton::toggled, this, [this, kind = kind](bool down) {
            if (down) state_->Tools.TriangleTool = kind;
        });
    }
    triangleGroup->buttons().front()->setChecked(true);
    triangleLayout->addStretch(1);
    modePanels_[tEditMode::emTriangle] = triangles;

    auto* object = new QWidget;
    auto* objectLayout = new QGridLayout(object);
    auto* type = new QLineEdit;
    type->setToolTip(QStringLiteral("Right-click for an object selection menu"));
    objectTypeField_ = type;
    objectLayout->addWidget(new QLabel(QStringLiteral("Type")), 0, 0);
    objectLayout->addWidget(type, 0, 1);
    objectLayout->addWidget(new QLabel(QStringLiteral("Position")), 0, 2);
    int column = 3;
    for (const char* axis : {"x", "y", "z"}) {
        auto* field = new QLineEdit;
        field->setToolTip(QString::fromLatin1(axis));
        objectLayout->addWidget(field, 0, column++);
        objectPanelControls_.push_back(field);
    }
    objectLayout->addWidget(new QLabel(QStringLiteral("Angle")), 1, 2);
    column = 3;
    for (int i = 0; i < 3; ++i) {
        auto* field = new QLineEdit;
        if (i == 0) field->setToolTip(QStringLiteral("rotate around vertical axis"));
        objectLayout->addWidget(field, 1, column++);
        objectPanelControls_.push_back(field);
    }
    auto* extend = new QCheckBox(QStringLiteral("extend"));
    extend->setToolTip(QStringLiteral("Enables skewing of this object"));
    objectLayout->addWidget(extend, 1, 6);
    objectPanelControls_.push_back(extend);
    column = 0;
    for (const char* name : {"AIMode", "TeamID", "Scale"}) {
        auto* check = new QCheckBox(QString::fromLatin1(name));
        auto* field = new QLineEdit;
        objectLayout->addWidget(check, 2, column++);
        objectLayout->addWidget(field, 2, column++);
        objectPanelControls_.push_back(check);
        objectPanelControls_.push_back(field);
    }
    auto* more = new QPushButton(QStringLiteral("More.."));
    objectLayout->addWidget(more, 2, column);
    objectPanelControls_.push_back(more);
    specialMenu_ = new QMenu(this);
    for (const char* entry : kSpecialProperties) AddEntry(specialMenu_, QString::fromLatin1(entry));
    connect(more, &QPushButton::clicked, this, [this] { specialMenu_->popup(QCursor::pos()); });
    modePanels_[tEditMode::emObject] = object;

    for (const auto& [mode, panel] : modePanels_) {
        row->addWidget(panel, 1);
        panel->hide();
    }
}

void TForm2::BuildPrefabMenu(QMenu* menu, const std::vector<tPrefabEntry>& entries) {
    for (const tPrefabEntry& entry : entries) {
        const QString caption = ToQt(entry.Caption);
        if (!entry.Children.empty()) {
            QMenu* sub = menu->addMenu(caption);
            BuildPrefabMenu(sub, entry.Children);
            continue;
        }
        QAction* action = menu->addAction(caption);
        action->setEnabled(entry.Enabled);
        if (entry.Creator) {
            action->setData(QVariant::fromValue(QPoint(entry.Creator->ObjectType, entry.Creator->AIMode)));
        }
    }
}

void TForm2::FindModManagerFolder() {
    if (const std::string folder = ModManagerFolder(services_.settings); !folder.empty()) {
        state_->Files.ModpacksFolder = folder + "Modpacks";
    } else if (IsLite(state_->Build)) {
        services_.prompter.Tell("Error",
                                "Warning: GMM is not installed. You can get the Giants Mod Manager from the Giants "
                                "community site at https://www.giantswd.org.",
                                MessageKind::Error);
    }
}

void TForm2::InitEdit() {
    // The prefab submenu.
    if (const auto prefabs = ReadPrefabs(state_->ProgramFolder / "prefabs.txt")) {
        BuildPrefabMenu(prefabMenu_, *prefabs);
    } else {
        services_.prompter.Tell("Error", kPrefabsMissingText, MessageKind::Error);
    }
    FindModManagerFolder();
    if (state_->ShowNonErrorMessages()) state_->Sink.WriteMessage("Indexing GZP files...");
    MapClose();
    state_->Files.Game.GZPIndexer(services_.settings, services_.prompter, state_->Build);
    SetDefaultTerrain(state_->Session.Terrain, state_->Session.TerrainHeader);
    // The leaf editors: the terrain header window and the map objects tree view, both hidden.
    terrainHeader_ = std::make_unique<TForm4>();
    mapTree_ = std::make_unique<TTreeViewWindow>(TTreeViewWindow::Kind::MapObjects, services_.prompter);
    UpdateTerrainHeader();
    SelectModeClick(tEditMode::emCamera);
    // A missing MapObj.txt is reported and start-up goes on without simple models.
    RunCommand([this] {
        ReadMapObj(state_->ProgramFolder / "MapObj.txt", state_->Files.SimpleModels, services_.prompter);
    });
    state_->Files.LightingPresets = LoadLightingPresets(state_->ProgramFolder, state_->Sink);
    state_->Deselect();
    for (QWidget* control : objectPanelControls_) control->setEnabled(false);
    objectTypeField_->setEnabled(true);
    console_.hide();
    state_->EditorReady = true;
}

void TForm2::MapOpen() { quarnel::MapOpen(*state_); }

void TForm2::MapClose() { quarnel::MapClose(*state_); }

void TForm2::ApplyLayout() {
    const bool open = state_->Session.Document.IsOpen;
    leftBar_->setVisible(open);
    bottom_->setVisible(open);
    for (QAction* action : mapDependent_) action->setVisible(open);
    view_->SetPictureVisible(!open);
    if (open) UpdateModePanels();
    setWindowTitle(ToQt(state_->Caption));
}

void TForm2::ShowModes() {
    const tEditMode mode = state_->Mode;
    modeButtons_[mode]->setChecked(true);
    modeActions_[mode]->setChecked(true);
}

void TForm2::UpdateModePanels() {
    for (const auto& [mode, panel] : modePanels_) panel->setVisible(mode == state_->Mode);
}

void TForm2::SelectModeClick(tEditMode mode) {
    const tTreeWindows windows{mapTree_ && mapTree_->isVisible(), missionTree_->isVisible()};
    SelectMode(*state_, mode, windows, services_.prompter);
    ShowModes();
    UpdateModePanels();
}

void TForm2::TerrainBrushMove(const tViewPointer& pointer) {
    const tBrushPointer brush{pointer.X,       pointer.Y,      pointer.Buttons.Left, pointer.Buttons.Right,
                              view_->width(), view_->height()};
    const tBrushStep step = BrushStep(state_->Session.Terrain, state_->Mode, state_->Tools, view_->Camera(), brush);
    if (step.PickedHeight) heightPanel_->ShowPickedHeight(*step.PickedHeight);
    if (step.PickedColor) colorPanel_->SetBrushColor(*step.PickedColor);
    if (!step.Relight.Empty()) lighting_->Logic().HeightStroke(step.Relight);
    if (step.Status) statusBar()->showMessage(ToQt(*step.Status));
    view_->Draww();
}

QToolButton* TForm2::ModeButton(tEditMode mode) const { return modeButtons_.at(mode); }
QWidget* TForm2::ModePanel(tEditMode mode) const { return modePanels_.at(mode); }

QMenu* TForm2::Menu(const QString& title) const {
    for (QAction* action : menuBar()->actions()) {
        if (action->menu() && SameMenuCaption(FromQt(action->text()), FromQt(title))) return action->menu();
    }
    return nullptr;
}

QAction* TForm2::FindAction(const QString& menu, const QString& entry) const {
    std::vector<QMenu*> pending;
    if (QMenu* top = Menu(menu)) pending.push_back(top);
    while (!pending.empty()) {
        QMenu* current = pending.back();
        pending.pop_back();
        for (QAction* action : current->actions()) {
            if (action->text() == entry) return action;
            if (action->menu()) pending.push_back(action->menu());
        }
    }
    return nullptr;
}

void TForm2::CloseMapClick() {
    RunCommand([this] {
        if (ClosingPrompt(*state_, services_.prompter, CloseTrigger::CloseMap)) MapClose();
    });
}

void TForm2::closeEvent(QCloseEvent* event) {
    bool close = false;
    RunCommand([&] { close = ClosingPrompt(*state_, services_.prompter, CloseTrigger::Exit); });
    if (!close) {
        event->ignore();
        return;
    }
    event->accept();
    // The other windows are top-level too; closing the main window ends the program.
    QCoreApplication::quit();
}

void TForm2::ClearObjectsClick() {
    RunCommand([this] { ClearObjects(*state_); });
}

void TForm2::RunCommand(const std::function<void()>& command) {
    if (mapTree_) mapTree_->Unbind();
    try {
        command();
    } catch (const std::exception& error) {
        services_.prompter.Tell("Error", error.what(), MessageKind::Error);
    }
    if (mapTree_ && state_->ObjectsLoaded && state_->Session.WorldRoot) mapTree_->Bind(HandleOf(state_->Session.WorldRoot.get()));
    ApplyLayout();
    view_->Draww();
}

void TForm2::OpenPackageFile(const std::string& path) {
    ChosenFilePrompter prompter(services_.prompter, path);
    RunCommand([&] { Open1Click(*state_, prompter); });
}

void TForm2::UpdateTerrainHeader() {
    if (!terrainHeader_) return;
    TTrueValueListEditor& list = terrainHeader_->ValueList();
    list.ClearRows();
    for (const tTerrainHeaderRow& row : TerrainHeaderRows(state_->Session.TerrainHeader)) {
        if (row.Real) {
            list.AddSingleRow(row.Name, row.Single);
        } else {
            list.AddInt32Row(row.Name, row.Integer);
        }
    }
}

void TForm2::ClearTerrainClick() {
    TNewMapDialog dialog(services_.prompter, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const NewTerrainSize size = dialog.Size();
    const int holes = ClearTerrain(state_->Session.Terrain, state_->Session.TerrainHeader, size.Width, size.Height, dialog.Shape());
    UpdateTerrainHeader();
    for (int i = 0; i < holes; ++i) services_.prompter.Tell("Error", kShapeProblemMessage, MessageKind::Error);
}

void TForm2::TerrainImportWizardClick() {
    TMap grid = state_->Session.Terrain;
    if (!importWizard_->Execute(grid)) return;
    RunCommand([&] { TakeImportedTerrain(*state_, std::move(grid)); });
}

void TForm2::TerrainHeaderClick() {
    if (services_.prompter.Ask("Question", kTerrainHeaderQuestion, {DialogButton::Ok, DialogButton::Cancel}) ==
        DialogButton::Cancel) {
        return;
    }
    terrainHeader_->show();
    terrainHeader_->raise();
}

void TForm2::MapTreeViewClick() {
    const tMapTreeGate gate = MapTreeViewGate(*state_, mapTree_->isVisible(), services_.prompter);
    if (gate.Rebuild && mapTree_->Wrapper()) mapTree_->Wrapper()->Rebuild();
    if (!gate.Show) return;
    mapTree_->show();
    mapTree_->raise();
}

void TForm2::MissionTreeViewClick() {
    if (!MissionTreeViewGate(*state_, services_.prompter)) return;
    missionTree_->show();
    missionTree_->raise();
}

void TForm2::MissionsClick() {
    missions_->show();
    missions_->raise();
}

void TForm2::DisplayNonErrorMessagesClick() {
    QAction* entry = FindAction(QStringLiteral("Special"), QStringLiteral("Display non-error messages"));
    state_->Sink.ShowNonErrorMessages = entry->isChecked();
}

void TForm2::ShowConsoleClick() {
    console_.show();
    console_.raise();
}

void TForm2::AboutClick() {
    const auto sound = state_->Files.Game.FindBelowGameFolder("Stream\\Intro_island\\Intro_island.wav");
    about_->ShowWithSound(sound ? sound->string() : std::string());
}

}  // namespace quarnel
