// The disassembly of an MSP430FG4618 while debugging, located above 64K from the Locate
// Disassembly box as a user types an address into it: the margin shows each 20-bit address
// whole, between the markers' column and the code.

#include "JourneySupport.h"
#include "TargetProcessorMenu.h"

#include "ide/debugwindows/DisassemblyCodeEdit.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <map>

namespace {

using DisassemblyMargin = Journey;

TEST_F(DisassemblyMargin, TheMarginShowsAddressesAbove64KWhole)
{
    // The example's reset vector where the FG4618's 32 vectors end.
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    source.close();
    ASSERT_TRUE(text.contains(".org 0x1E"));
    text.replace(".org 0x1E", ".org 0x3E");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(text);
    source.close();
    ASSERT_NE(start(), nullptr);
    // Wide enough for the Debug tool bar to show its boxes.
    main->resize(1600, 1000);
    QStringList offered;
    ASSERT_NO_FATAL_FAILURE(chooseTargetProcessor(main, QStringLiteral("MSP430FG4618"), offered));
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();

    // The address typed into the Locate Disassembly box and Return.
    auto* locate = main->findChild<QComboBox*>(QStringLiteral("DebugDisassemblyLocateComboBox"));
    ASSERT_NE(locate, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([locate] { return locate->isVisible(); }));
    QTest::mouseClick(locate->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(locate->lineEdit(), QStringLiteral("0x10000"));
    QTest::keyClick(locate->lineEdit(), Qt::Key_Return);
    DisassemblyCodeEdit* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<DisassemblyCodeEdit*> views = main->findChildren<DisassemblyCodeEdit*>();
        view = views.isEmpty() ? nullptr : views.first();
        return view && view->isVisible();
    }));
    QCoreApplication::processEvents();
    const int line = view->caret().line;
    ASSERT_EQ(view->addressOfLine(line), 0x10000) << view->text().toStdString();

    // The located line's address in the margin, drawn darker than the margin's ground (the
    // colour most of the row's margin has): its first digit right of the markers' column,
    // its last clear of the code by a blank column at least.
    const QImage image = view->grab().toImage();
    const int height = view->fontMetrics().lineSpacing();
    const int top = view->contentsRect().top() + (line - view->topLine()) * height;
    const int bottom = std::min(top + height, image.height());
    std::map<QRgb, int> colours;
    for (int y = std::max(top, 0); y < bottom; ++y)
        for (int x = view->gutterWidth(); x < view->marginWidth() && x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
    ASSERT_FALSE(colours.empty());
    const QRgb ground = std::max_element(colours.begin(), colours.end(), [](auto a, auto b) {
        return a.second < b.second;
    })->first;
    // A column dark from the row's top to its bottom is a frame or a rule, not a digit.
    int left = image.width();
    int right = -1;
    for (int x = 0; x < view->marginWidth() && x < image.width(); ++x) {
        int ink = 0;
        for (int y = std::max(top, 0); y < bottom; ++y)
            ink += qGray(image.pixel(x, y)) + 40 < qGray(ground);
        if (ink > 0 && ink < bottom - std::max(top, 0)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    const QString folder = QString::fromLocal8Bit(qgetenv("ORV_SCREENSHOTS"));
    if (!folder.isEmpty())
        image.save(folder + QStringLiteral("/disassembly-margin.png"));
    ASSERT_GE(right, 0) << "the address is drawn";
    EXPECT_GE(left, view->gutterWidth()) << "the address starts right of the markers";
    EXPECT_LT(right, view->marginWidth() - 2) << "the address ends clear of the code";

    pressEnabled("DebugStop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Idle));
}

} // namespace
