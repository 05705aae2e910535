// The web link: blue, underlined and lifted with a shadow while the mouse is over it.
#include "gui/main_window/site_link.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

namespace quillmox {

namespace {
const QString kNormalStyle = QStringLiteral("QLabel { color: rgb(102,102,255); font-weight: bold; }");
const QString kHotStyle =
    QStringLiteral("QLabel { color: blue; font-weight: bold; text-decoration: underline; }");
} // namespace

// The label starts with one pixel of margin at the top and left, so the hot look can lift the text
// up and left by moving that pixel to the bottom and right.
SiteLink::SiteLink(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("site"));
    setText(QString::fromLatin1(kSiteText));
    setStyleSheet(kNormalStyle);
    setContentsMargins(1, 1, 0, 0);
}

void SiteLink::setHot(bool hot) {
    // Returning on an unchanged state keeps repeated enter or leave events from rebuilding the
    // style sheet and the shadow effect.
    if (hot == hot_) return;
    hot_ = hot;
    setStyleSheet(hot ? kHotStyle : kNormalStyle);
    // Lifted one pixel up and left while hot.
    setContentsMargins(hot ? 0 : 1, hot ? 0 : 1, hot ? 1 : 0, hot ? 1 : 0);
    setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hot) {
        // setGraphicsEffect takes ownership and deletes any earlier effect, so each hot spell gets
        // a fresh shadow, and setting a null effect when cold deletes it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(2, 2);
        shadow->setBlurRadius(2);
        shadow->setColor(QColor(0, 0, 0, 110));
        setGraphicsEffect(shadow);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void SiteLink::enterEvent(QEnterEvent* event) {
    setHot(true);
    QLabel::enterEvent(event);
}

void SiteLink::leaveEvent(QEvent* event) {
    setHot(false);
    QLabel::leaveEvent(event);
}

void SiteLink::mouseReleaseEvent(QMouseEvent* event) {
    // Clicked is emitted only when the left button is released inside the label, so a press
    // dragged off the label and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace quillmox
