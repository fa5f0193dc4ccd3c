#pragma once
#include "PreparedReport.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <memory>

// The pages of a prepared report one under the other, at a zoom. Only the
// pages in view are painted, each into an image kept for a while, so a report
// of any length scrolls and pages at once.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Percent };

    explicit ReportPageView(QWidget *parent = nullptr);

    void setReport(std::shared_ptr<const PreparedReport> report);
    // The next setReport shows this page (a report laid out again keeps its place).
    void keepPageOnNextReport(int page) { m_keepPage = qMax(0, page); }
    std::shared_ptr<const PreparedReport> report() const { return m_report; }

    void setZoom(ZoomMode mode, double percent = 100);
    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in effect, in percent of the paper's real size.
    double zoomPercent() const;
    void zoomIn();
    void zoomOut();

    int pageCount() const { return m_report ? m_report->pageCount() : 0; }
    int currentPage() const; // 0-based: the page at the top of the view
    void goToPage(int page);

    // Pixels per millimetre at the current zoom (device-independent pixels).
    double pixelsPerMm() const;
    // Where a page lies in the scrolled content.
    QRect pageRect(int page) const;

signals:
    void currentPageChanged(int page);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    const QImage &pageImage(int page);

    std::shared_ptr<const PreparedReport> m_report;
    ZoomMode m_mode = ZoomMode::FitWidth;
    double m_percent = 100;
    QList<int> m_tops; // top of each page in content pixels
    int m_contentWidth = 0, m_contentHeight = 0;
    QCache<int, QImage> m_images;
    std::unique_ptr<QImage> m_large;
    int pageAtView() const;
    void setCurrent(int page);

    int m_current = 0;
    int m_keepPage = 0;
    bool m_goingToPage = false;

};
