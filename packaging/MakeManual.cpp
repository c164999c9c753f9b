// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the manual that the package installs and the Help command opens: the README, from
// Markdown to HTML. Usage: vexar-make-manual README.md manual.html (on any Qt platform; the build
// runs it on the offscreen one).

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // A text document lays out with fonts, which need the application object.
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QTextStream errors(stderr);
    if (arguments.size() != 3) {
        errors << "usage: vexar-make-manual README.md manual.html\n";
        return 2;
    }
    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        errors << arguments.at(1) << ": " << source.errorString() << '\n';
        return 1;
    }
    QTextDocument manual;
    manual.setMarkdown(QString::fromUtf8(source.readAll()));
    manual.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Vexar manual"));

    QSaveFile target(arguments.at(2));
    if (!target.open(QIODevice::WriteOnly) || target.write(manual.toHtml().toUtf8()) < 0 || !target.commit()) {
        errors << arguments.at(2) << ": " << target.errorString() << '\n';
        return 1;
    }
    return 0;
}
