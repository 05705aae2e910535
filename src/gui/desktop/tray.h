// The tray icon and its menu: a menu with a painted band along its left edge, and an icon that is
// shown only while the main window is hidden to the tray.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>

#include <functional>

class QSystemTrayIcon;

namespace quillmox {

// The tray menu: run (bold), settings, about and exit, with a 25-pixel band at the left edge in a
// blue gradient on which "Quillmox" is written upwards.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kBandWidth = 25;

    explicit TrayMenu(QWidget* parent = nullptr);

    QAction* runItem = nullptr;
    QAction* settingsItem = nullptr;
    QAction* aboutItem = nullptr;
    QAction* exitItem = nullptr;

    // The band: its gradient and the upward word, clipped to it (MenuTrayDrawMargin).
    static void DrawMargin(QPainter& painter, const QRect& band);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The icon in the notification area. Whether it is asked to be shown (active) is kept apart from
// whether a tray exists to show it, so the program can tell when hiding to the tray would lose
// the window.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, QMenu* menu, QObject* parent = nullptr);
    ~TrayIcon() override;

    // True when the desktop has a notification area (tests may decide instead).
    bool Available() const;
    void setAvailabilityProbe(std::function<bool()> probe) { probe_ = std::move(probe); }

    // Active: shown in the tray (when there is one).
    bool Active() const { return active_; }
    void setActive(bool active);

    void setHint(const QString& hint);
    QString Hint() const;

    QSystemTrayIcon* icon() const { return icon_; }

signals:
    // A left click on the icon (RxTrayIcon1Click with the left button).
    void Clicked();

private:
    QSystemTrayIcon* icon_ = nullptr;
    std::function<bool()> probe_;
    bool active_ = false;
};

} // namespace quillmox
