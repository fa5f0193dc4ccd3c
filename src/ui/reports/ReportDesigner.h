#pragma once
#include "ReportDesignCanvas.h"
#include "ReportTemplate.h"

#include <QDialog>
#include <QUndoStack>
#include <functional>
#include <memory>

class ReportHost;

namespace Ui {
class ReportDesigner;
}

// The report designer, modal, on the host's loaded template and bound data:
// the pages and bands to scale with their objects; objects selected, moved and
// resized with the mouse and the arrow keys; an inspector for the selected
// object (name, text with the bound data sets' fields to insert, font,
// alignment, frame, format, position) or band (height, data set, link fields,
// group, new page); objects and bands added and deleted; page setup; undo and
// redo; save over the template file; preview.
//
// Saving writes through ReportTemplateFile::save (a scratch file renamed over
// the template, so a failed save leaves the old one), with the texts the print
// set put back as the file had them. The next print reads the saved file.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(ReportHost &host, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    Ui::ReportDesigner &form() { return *m_form; }
    ReportDesignCanvas *canvas() const;
    const ReportTemplate &editedTemplate() const { return m_template; }
    bool isModified() const { return !m_undo.isClean(); }
    QUndoStack &undoStack() { return m_undo; }

    bool save();
    void preview();
    void addObject(ReportObjectType type);
    bool addImage(const QString &path);
    void deleteSelection();
    void addBand(ReportBandKind kind);
    void pageSetupWithDialog();
    // The page's paper, orientation and margins; refused with a message (false)
    // when a band or object would no longer fit the bounds (ReportPageBounds).
    bool applyPageSetup(const ReportPage &page);
    // Inserts [DataSet."field"] at the cursor of the selected object's text.
    void insertField(const QString &dataSet, const QString &field);

    // Closing asks whether to save a changed template; the host keeps the
    // designer's template for the preview it returns to.
    void reject() override;

private:
    friend class TemplateEdit;
    // The constructor's parts, in the order it runs them.
    void fitWindow();
    void fillChoices();
    void connectCanvas();
    void connectTools();
    void connectShortcuts();
    void connectObjectInspector();
    void connectBandInspector();
    void record(const ReportTemplate &before, const QString &what, const QString &mergeKey = {});
    void restore(const ReportTemplate &state);
    void loadInspector();
    void loadGeometry();
    void loadFields();
    void showTitle();
    void changeObject(const QString &what, const QString &mergeKey, const std::function<void(ReportObject &)> &change);
    void changeBand(const QString &what, const QString &mergeKey, const std::function<void(ReportBand &)> &change);
    void renameObject();
    void chooseImage();
    QString uniqueName(const QString &stem) const;
    void addObject(ReportObjectType type, const QByteArray &imageData);
    ReportBand *targetBand();

    std::unique_ptr<Ui::ReportDesigner> m_form;
    ReportHost &m_host;
    ReportTemplate m_template;
    QUndoStack m_undo;
    bool m_loading = false;
};
