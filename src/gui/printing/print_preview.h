// PrintPreview: the print preview. It shows the pages the print command would print, zooms by a
// typed or chosen percentage or to the page width or the full page, pages through them and can
// start printing.
#pragma once

#include "gui/app/owner_window.h"

#include "gui/dialogs/activation_tracker.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QToolButton;

namespace quillmox {

// What the zoom list's text asks for.
struct ZoomRequest {
    enum Kind { Percent, FitWidth, FullPage, Invalid } kind = Invalid;
    int percent = 0;
};
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 500;
inline constexpr int kZoomStep = 5;

// Reads the zoom list's text: the page-width or full-page text, or a whole number of percent
// from 10 to 500 with or without one trailing "%"; anything else is Invalid.
ZoomRequest ParseZoomInput(const QString& text, const QString& pageWidthText, const QString& fullPageText);
// The zoom the plus and minus buttons go to from `percent`.
inline int ZoomIn(int percent) {
    return std::min(percent + kZoomStep, kMaxZoom);
}
inline int ZoomOut(int percent) {
    return std::max(percent - kZoomStep, kMinZoom);
}

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // `printer` is the print component's printer, which the preview paints on.
    PrintPreview(OwnerWindow owner, QPrinter* printer);

    // Controls.
    QToolButton* printButton = nullptr;
    QComboBox* zoomCombo = nullptr;
    QToolButton *zoomInButton = nullptr, *zoomOutButton = nullptr;
    QLabel* pageCaption = nullptr; // the word for page
    QLabel* pageLabel = nullptr;   // current page and page count
    QToolButton *firstPageButton = nullptr, *previousPageButton = nullptr, *nextPageButton = nullptr,
                *lastPageButton = nullptr;
    QToolButton *fitWidthButton = nullptr, *fullPageButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPrintPreviewWidget* previewWidget = nullptr;

    // Takes a freshly formatted print job: `paint` paints all its pages on the printer it is
    // given; shows its first page.
    void SetJob(std::function<void(QPrinter*)> paint, int pageCount);
    // Shows the window, not modally, on top of others when the main window is.
    void Execute();
    // What printButton runs: the main window's print command.
    void setPrintCommand(std::function<void()> command) { print_ = std::move(command); }

    // The preview's zoom in percent.
    int Zoom() const;
    int PageCount() const { return pageCount_; }
    int CurrentPage() const;

    // Handlers.
    void Activated();
    void cmbInput();
    void ZoomInStep();
    void ZoomOutStep();
    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();
    void FitWidth();
    void FitPage();
    void PrintPages();
    void ZoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetZoom(int percent);
    void ShowPageLabel();

    OwnerWindow owner_;
    std::function<void(QPrinter*)> paint_;
    std::function<void()> print_;
    int pageCount_ = 0;
    int lastZoom_ = 0;
    QString pageWord_, fromWord_, errorText_, pageWidthText_, fullPageText_;
    ActivationTracker activation_;
    bool fillingList_ = false;
};

} // namespace quillmox
