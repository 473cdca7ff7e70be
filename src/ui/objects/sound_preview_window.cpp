/*
 * Shows the ambient sounds as a two-level tree and plays the selected one while the check box is
 * ticked. Until ShowPreview has read the sounds, sounds_ is null and the signal handlers do
 * nothing with it; afterwards they pass the check mark and the selection on to it. One successful
 * fill lasts for the window's lifetime.
 */
#include "ui/objects/sound_preview_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "ui/platform/qt_text.h"

namespace quarnel {

TSoundPreview::TSoundPreview(std::function<std::filesystem::path()> gameFolder, SoundPlayer& player,
                             Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), gameFolder_(std::move(gameFolder)), player_(player), prompter_(prompter) {
    setWindowTitle(QString::fromLatin1(kSoundPreviewCaption));
    resize(420, 480);
    auto* column = new QVBoxLayout(this);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    column->addWidget(tree_, 1);
    auto* bottom = new QHBoxLayout;
    play_ = new QCheckBox(QStringLiteral("Play selected sound"));
    bottom->addWidget(play_);
    bottom->addStretch(1);
    auto* help = new QPushButton(QStringLiteral("Help"));
    bottom->addWidget(help);
    column->addLayout(bottom);
    connect(help, &QPushButton::clicked, this, [this] { prompter_.Tell(kSoundHelpCaption, kSoundHelpText); });
    connect(play_, &QCheckBox::toggled, this, [this](bool on) {
        if (sounds_) sounds_->SetPlaying(on);
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (!sounds_) return;
        // The player hears of the change before the new text reaches it; `now` is null when no
        // item is current, and then nothing new is selected.
        sounds_->SelectionChanging();
        if (now != nullptr) sounds_->Selected(FromQt(now->text(0)));
    });
}

TSoundPreview::~TSoundPreview() {
    // The sound player is only borrowed, so playback is switched off before the window goes.
    if (sounds_) sounds_->SetPlaying(false);
}

void TSoundPreview::ShowPreview() {
    if (!filled_) {
        const std::filesystem::path folder = gameFolder_();
        try {
            const auto entries = ReadAmbientSounds(folder);
            tree_->clear();
            for (const tSoundEntry& entry : entries) {
                auto* item = new QTreeWidgetItem(QStringList{ToQt(entry.Text)});
                for (const std::string& child : entry.Children) item->addChild(new QTreeWidgetItem(QStringList{ToQt(child)}));
                tree_->addTopLevelItem(item);
            }
            // Created after the tree is filled, so a selection signal raised during the first fill
            // finds sounds_ null and plays nothing.
            sounds_ = std::make_unique<AmbientSoundPlayer>(player_, folder);
            // The box can already be ticked here if an earlier fill failed and the window was
            // shown anyway.
            sounds_->SetPlaying(play_->isChecked());
            filled_ = true;
        } catch (const std::exception& error) {
            prompter_.Tell("Error", error.what(), MessageKind::Error);
        }
    }
    show();
    raise();
}

}  // namespace quarnel
