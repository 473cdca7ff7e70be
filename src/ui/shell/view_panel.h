#pragma once
// The panel the 3D view draws on: a picture of our own while no map is open, the background colour otherwise.

#include <QWidget>

namespace quarnel {

class TViewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TViewPanel(QWidget* parent = nullptr);
    void SetPictureVisible(bool visible);
    bool PictureVisible() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool picture_ = true;
};

}  // namespace quarnel
