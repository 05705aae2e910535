// The tray menu's painting and the tray icon.
#include "gui/desktop/tray.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QSystemTrayIcon>

namespace quillmox {

// Each item is kept in a public pointer so that the owner can connect to it directly, and the
// object names let the items be found by name.
TrayMenu::TrayMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("MenuTray"));
    // The items start to the right of the band.
    setContentsMargins(kBandWidth, 0, 0, 0);
    runItem = addAction(QStringLiteral("Run"));
    runItem->setObjectName(QStringLiteral("TrayRun"));
    runItem->setIcon(QIcon(QStringLiteral(":/icons/run.svg")));
    // An action's font is handed out as a copy, so it is made bold and then set back; only Run is
    // bold.
    QFont bold = runItem->font();
    bold.setBold(true);
    runItem->setFont(bold);
    addSeparator();
    settingsItem = addAction(QStringLiteral("Settings"));
    settingsItem->setObjectName(QStringLiteral("TraySetUp"));
    settingsItem->setIcon(QIcon(QStringLiteral(":/icons/settings.svg")));
    aboutItem = addAction(QStringLiteral("About"));
    aboutItem->setObjectName(QStringLiteral("TrayAbout"));
    aboutItem->setIcon(QIcon(QStringLiteral(":/icons/about.svg")));
    addSeparator();
    exitItem = addAction(QStringLiteral("Exit"));
    exitItem->setObjectName(QStringLiteral("TrayExit"));
    exitItem->setIcon(QIcon(QStringLiteral(":/icons/exit.svg")));
}

// The painter's clip, font, pen and transform are changed between save() and restore(), so the
// caller's painter comes back unchanged, and the clip stops the rotated word from spilling onto
// the items.
void TrayMenu::DrawMargin(QPainter& painter, const QRect& band) {
    painter.save();
    painter.setClipRect(band);
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0.0, QColor(0, 0, 255));
    gradient.setColorAt(1.0, QColor(0, 0, 63));
    painter.fillRect(band, gradient);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Upwards: from 5 pixels above the band's bottom, the letters standing on the left edge.
    painter.translate(band.left(), band.bottom() + 1 - 5);
    painter.rotate(-90);
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), QStringLiteral("Quillmox"));
    painter.restore();
}

void TrayMenu::paintEvent(QPaintEvent* event) {
    // The items are painted first and the band over them; the left contents margin keeps the items
    // out of those pixels.
    QMenu::paintEvent(event);
    QPainter painter(this);
    DrawMargin(painter, QRect(0, 0, kBandWidth, height()));
}

TrayIcon::TrayIcon(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(icon, this)) {
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only Trigger (a plain click) emits Clicked; double, middle and context clicks are left
        // to Qt.
        if (reason == QSystemTrayIcon::Trigger) emit Clicked();
    });
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Available() const {
    // A probe set through setAvailabilityProbe replaces the platform check; an empty one falls
    // back to Qt's answer.
    return probe_ ? probe_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setActive(bool active) {
    // The request is kept even when no tray exists, so Active() can be true while the icon stays
    // hidden.
    active_ = active;
    if (!active)
        icon_->hide();
    else if (QSystemTrayIcon::isSystemTrayAvailable())
        icon_->show();
}

void TrayIcon::setHint(const QString& hint) {
    // The hint is the icon's tooltip, and Hint() reads it back from the icon rather than from a
    // copy.
    icon_->setToolTip(hint);
}

QString TrayIcon::Hint() const {
    return icon_->toolTip();
}

} // namespace quillmox
