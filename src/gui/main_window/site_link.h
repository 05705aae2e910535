// The status bar's link to the program's web page, with its hover look.
#pragma once

#include <QLabel>
#include <QString>

namespace quillmox {

// Address and text of the program's web page.
inline constexpr const char* kSiteAddress = "https://quillmox.example.org/";
inline constexpr const char* kSiteText = "quillmox";

class SiteLink : public QLabel {
    Q_OBJECT
public:
    explicit SiteLink(QWidget* parent = nullptr);
    bool isHot() const { return hot_; }

signals:
    void Clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHot(bool hot);
    bool hot_ = false;
};

} // namespace quillmox
