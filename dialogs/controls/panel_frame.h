#pragma once
#include <QFrame>
#include <QString>

namespace dialogs {

// A VCL panel: an optional single border, an outer and an inner bevel separated by the border
// width, and its caption drawn on one line in the middle (left, centred or right).
class PanelFrame : public QFrame {
public:
    enum class Bevel { None, Lowered, Raised, Space };

    explicit PanelFrame(QWidget* parent);

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setCaptionAlignment(Qt::Alignment horizontal);
    void setBevels(Bevel outer, Bevel inner, int bevelWidth, int borderWidth, bool singleBorder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBevel(class QPainter& painter, QRect& bounds, Bevel bevel) const;

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool singleBorder_ = false;
};

}  // namespace dialogs
