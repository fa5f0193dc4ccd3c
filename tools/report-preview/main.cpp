// kavanto-report-preview: previews (or designs, or writes as PDF) a report
// template over a fixture file, through the report host as a print does.
//
//   kavanto-report-preview [--home DIR] [--pdf FILE | --xlsx | --design]
//                          [--header-dialog] [--screenshot FILE [--select NAME]] TEMPLATE FIXTURE.json
//
// TEMPLATE is a file name in the data folder (XSDJ.chm …); missing default
// templates are copied there first. Without "header" in the fixture, the print
// header comes from filename.ini (--header-dialog edits it first).
#include "PrintHeaderDialog.h"
#include "ReportDesigner.h"
#include "ReportFixture.h"
#include "ReportHost.h"
#include "ReportOutput.h"
#include "ReportPrinting.h"
#include "ReportTemplateInstaller.h"
#include "ReportWindows.h"
#include "WidgetMessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

// Saves a picture of the first modal window shown, then closes it. In the
// designer, the object or band named select is selected first.
void screenshotLater(const QString &path, const QString &select = {})
{
    QTimer::singleShot(1200, [path, select] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            window = QApplication::activeWindow();
        if (!window)
            return;
        if (auto *designer = qobject_cast<ReportDesigner *>(window); designer && !select.isEmpty()) {
            const ReportPage &page = designer->editedTemplate().pages.first();
            for (int b = 0; b < page.bands.size(); ++b) {
                if (page.bands.at(b).name == select)
                    designer->canvas()->select({b, -1});
                for (int o = 0; o < page.bands.at(b).objects.size(); ++o)
                    if (page.bands.at(b).objects.at(o).name == select)
                        designer->canvas()->select({b, o});
            }
        }
        QTimer::singleShot(300, window, [window, path] {
            window->grab().save(path);
            window->close();
        });
    });
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WidgetMessages boxes;
    Messages::install(&boxes);
    QApplication::setApplicationName(QStringLiteral("Kavanto"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Report template preview over a fixture"));
    parser.addHelpOption();
    parser.addPositionalArgument("template", "template file name, e.g. XSDJ.chm");
    parser.addPositionalArgument("fixture", "fixture JSON file");
    parser.addOption({"home", "data folder", "DIR"});
    parser.addOption({"pdf", "write the report as PDF and exit", "FILE"});
    parser.addOption({"xlsx", "export the report to a workbook and exit"});
    parser.addOption({"design", "open the designer instead of the preview"});
    parser.addOption({"header-dialog", "open the print header dialog first"});
    parser.addOption({"screenshot", "save a picture of the window shown, then close it", "FILE"});
    parser.addOption({"select", "in the designer's screenshot, the object or band selected", "NAME"});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        parser.showHelp(2);
    if (parser.isSet("home"))
        qputenv("KAVANTO_HOME", QFile::encodeName(QDir(parser.value("home")).absolutePath()));

    QString error;
    std::optional<ReportFixture> fixture = ReportFixture::load(args.at(1), &error);
    if (!fixture) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    fixture->templateName = args.at(0);
    // As the program's start does: the report host installs no template.
    ReportTemplateInstaller::bringUpToDate();
    ReportWindows::install();

    if (parser.isSet("header-dialog")) {
        fixture->header.reset();
        PrintHeaderDialog dialog;
        if (parser.isSet("screenshot") && !parser.isSet("design"))
            screenshotLater(QFileInfo(parser.value("screenshot")).path() + QStringLiteral("/header-dialog.png"));
        dialog.exec();
    }

    ReportHost &host = ReportHost::instance();
    if (!fixture->applyTo(host)) {
        std::fprintf(stderr, "%s\n", qPrintable(host.loadError()));
        return 1;
    }
    if (parser.isSet("pdf") || parser.isSet("xlsx")) {
        const ReportPrepareResult result = host.prepare();
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error->text()));
            return 1;
        }
        if (parser.isSet("pdf")) {
            if (!ReportOutput::writePdf(*result.report, parser.value("pdf"), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            std::printf("%d pages\n", result.report->pageCount());
        } else {
            std::printf("%s\n", qPrintable(ReportPrinting::exportToWorkbook(*result.report)));
        }
        return 0;
    }
    if (parser.isSet("screenshot"))
        screenshotLater(parser.value("screenshot"), parser.value("select"));
    const bool shown = parser.isSet("design") ? host.design() : host.show();
    return shown ? 0 : 1;
}
