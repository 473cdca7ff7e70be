/*
 * Asks for the shape and size of a new terrain. OkClick passes the raw texts to CheckNewTerrain
 * and closes the dialog only when they are accepted, so size_ holds checked values after an
 * accepted run.
 */
#include "ui/terrain/new_terrain_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/platform/qt_text.h"

namespace quarnel {

TNewMapDialog::TNewMapDialog(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setWindowTitle(QStringLiteral("New terrain"));
    auto* group = new QGroupBox(QStringLiteral("Terrain"));
    auto* groupLayout = new QVBoxLayout(group);
    // The order must match tTerrainShape, because ShapeButton and Shape convert between the enum
    // and the array index by a cast.
    const char* captions[] = {"Invisible", "Rectangular", "Circular"};
    for (int i = 0; i < 3; ++i) {
        shapes_[i] = new QRadioButton(QString::fromLatin1(captions[i]));
        groupLayout->addWidget(shapes_[i]);
    }
    // Index 1 is Rectangular, the same shape that Shape falls back to.
    shapes_[1]->setChecked(true);

    auto* fields = new QGridLayout;
    width_ = new QLineEdit(QStringLiteral("100"));
    height_ = new QLineEdit(QStringLiteral("100"));
    fields->addWidget(new QLabel(QStringLiteral("Terrain width:")), 0, 0);
    fields->addWidget(width_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("edges")), 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Terrain height:")), 1, 0);
    fields->addWidget(height_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("edges")), 1, 2);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    help_ = new QPushButton(QStringLiteral("?"));
    connect(ok, &QPushButton::clicked, this, &TNewMapDialog::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { prompter_.Tell("Help", kNewTerrainHelp); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QRadioButton* TNewMapDialog::ShapeButton(tTerrainShape shape) const { return shapes_[static_cast<int>(shape)]; }

tTerrainShape TNewMapDialog::Shape() const {
    for (int i = 0; i < 3; ++i) {
        if (shapes_[i]->isChecked()) return static_cast<tTerrainShape>(i);
    }
    // Reached only if no button is checked.
    return tTerrainShape::Rectangular;
}

void TNewMapDialog::OkClick() {
    const DialogCheck<NewTerrainSize> check = CheckNewTerrain(FromQt(width_->text()), FromQt(height_->text()));
    if (!check.Accepted()) {
        // Message is read only on refusal. The dialog stays open with the texts untouched, and
        // size_ keeps its earlier value.
        prompter_.Tell(kNewTerrainCaption, *check.Message, MessageKind::Error);
        return;
    }
    // Stored before accept(), so the size is in place when whoever waits for the dialog learns
    // that it closed.
    size_ = check.Values;
    accept();
}

}  // namespace quarnel
