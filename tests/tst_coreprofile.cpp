// Given a core profile context, which has no immediate mode and no selection
// mode, the viewport says so once instead of staying silently black.
#include "glformat.h"
#include "messagecapture.h"
#include "opengl.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtTest>

class tst_CoreProfile : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        setApplicationSurfaceDefaults();
    }

private slots:
    void warnsOnceAboutTheMissingCompatibilityProfile();
};

void tst_CoreProfile::warnsOnceAboutTheMissingCompatibilityProfile()
{
    MessageCapture messages;
    opengl viewport;
    // What a platform that cannot offer the compatibility profile hands over.
    QSurfaceFormat format = viewport.format();
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 3);
    viewport.setFormat(format);
    viewport.resize(400, 200);
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));
    viewport.grabFramebuffer();
    QVERIFY(viewport.context());
    if (viewport.context()->format().profile() != QSurfaceFormat::CoreProfile) {
        QSKIP("this platform gives no core profile context");
    }
    QTest::qWait(50);

    const QStringList warnings = messages.allMessages().filter("core profile");
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains("compatibility profile"));
    QVERIFY(warnings.first().contains("selection mode"));
    QVERIFY(!warnings.first().contains('\n'));
}

QTEST_MAIN(tst_CoreProfile)
#include "tst_coreprofile.moc"
