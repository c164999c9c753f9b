// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/TfrmAbout.h"

#include "platform/application/FontSubstitutes.h"
#include "platform/application/Guard.h"
#include "platform/version/VersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

constexpr QPoint DesignedPosition(440, 187);
constexpr int ButtonGap = 6; // between the memo and the OK button, and below the button

// The version strings that the box shows, in the memo's order, and the label that each also sets.
struct VersionRow
{
    QLatin1StringView valueName;
    QLatin1StringView caption; // starts the value's memo line
    QLabel* Ui::TfrmAbout::*label;
    bool captionOnLabel;
};

using namespace Qt::Literals::StringLiterals;

const VersionRow VersionRows[] = {
    {"CompanyName"_L1, "Company: "_L1, &Ui::TfrmAbout::lblCompanyName, false},
    {"FileDescription"_L1, "FileDescription: "_L1, nullptr, false},
    {"FileVersion"_L1, "FileVersion: "_L1, &Ui::TfrmAbout::lblVersion, true},
    {"InternalName"_L1, "InternalName: "_L1, nullptr, false},
    {"LegalCopyright"_L1, "Copyright: "_L1, nullptr, false},
    {"LegalTrademarks"_L1, "Trademarks: "_L1, nullptr, false},
    {"OriginalFileName"_L1, "OriginalFileName: "_L1, nullptr, false},
    {"ProductName"_L1, "ProductName: "_L1, &Ui::TfrmAbout::lblProductName, false},
    {"ProductVersion"_L1, "ProductVersion: "_L1, nullptr, false},
    {"Comments"_L1, "Comments: "_L1, nullptr, false},
};

void setLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent)
{
    installFontSubstitutes();
    setupUi(this);
    m_designedMemoHeight = moInfo->height();
    m_designedPanelHeight = pnlAbout->height();
    // A fixed single border whose title bar holds only the system menu and its close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(pnlAbout->size());
    move(DesignedPosition);

    PJVersionInfo = new VersionInfo(this);
    PJVersionInfo->setObjectName(QStringLiteral("PJVersionInfo"));

    connect(OKButton, &QPushButton::clicked, this, guardedSlot(this, &TfrmAbout::OKButtonClick));
    runGuarded([this] { FormCreate(); });
}

void TfrmAbout::FormCreate()
{
    setWindowTitle(windowTitle() + QStringLiteral(" (%1 Bit)").arg(QT_POINTER_SIZE * 8));
}

QString TfrmAbout::ShowVersion()
{
    PJVersionInfo->setFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    FillFromVersionInfo();
    show();
    return PJVersionInfo->stringValue(QStringLiteral("FileVersion"));
}

QString TfrmAbout::getFileVersion() const
{
    return PJVersionInfo->stringValue(QStringLiteral("FileVersion"));
}

void TfrmAbout::OKButtonClick()
{
    close();
}

void TfrmAbout::FillFromVersionInfo()
{
    moInfo->setUpdatesEnabled(false);
    // The comments label is set even to empty text; the other labels keep their designed texts
    // when their value is missing.
    setLabel(lblComments, PJVersionInfo->stringValue(QStringLiteral("Comments")));
    QStringList lines;
    for (const VersionRow& row : VersionRows) {
        const QString value = PJVersionInfo->stringValue(row.valueName);
        if (value.isEmpty())
            continue;
        lines.append(row.caption + value);
        if (row.label)
            setLabel(this->*row.label, row.captionOnLabel ? row.caption + value : value);
    }
    moInfo->setPlainText(lines.join(QLatin1Char('\n')));
    SizeMemoToLines();
    moInfo->setUpdatesEnabled(true);
}

// The memo keeps its designed height while its lines fit and grows until every line shows, its
// long lines wrapped; the OK button stays below it and the box grows with them.
void TfrmAbout::SizeMemoToLines()
{
    // Measured on a copy: the memo itself narrows its text for a scroll bar while its lines
    // overflow it, and would measure more wrapped lines than it shows once it has grown.
    moInfo->ensurePolished();
    const std::unique_ptr<QTextDocument> lines(moInfo->document()->clone());
    lines->setTextWidth(moInfo->contentsRect().width());
    const int frame = moInfo->height() - moInfo->contentsRect().height();
    const int needed = int(std::ceil(lines->size().height())) + frame;
    moInfo->resize(moInfo->width(), qMax(m_designedMemoHeight, needed));
    OKButton->move(OKButton->x(), moInfo->geometry().bottom() + 1 + ButtonGap);
    pnlAbout->resize(pnlAbout->width(), qMax(m_designedPanelHeight, OKButton->geometry().bottom() + 1 + ButtonGap));
    setFixedSize(pnlAbout->size());
}
