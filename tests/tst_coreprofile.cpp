// Given a core profile context, which has no immediate mode and no selection
// mode, the viewport says so once instead of staying silently black.
#include "messagecapture.h"
#include "opengl.h"
#include "testmain.h"
#include "viewportfixture.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtTest>

class tst_CoreProfile : public QObject
{
    Q_OBJECT

private slots:
    void warnsOnceAboutTheMissingCompatibilityProfile();
};

void tst_CoreProfile::warnsOnceAboutTheMissingCompatibilityProfile()
{
    MessageCapture messages;
    ViewportFixture fixture(ViewportFixture::Host::Alone, QSize(400, 200));
    opengl *view = fixture.view();
    // What a platform that cannot offer the compatibility profile hands over.
    QSurfaceFormat format = view->format();
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 3);
    view->setFormat(format);
    QVERIFY(fixture.show());
    QVERIFY(view->context());
    if (view->context()->format().profile() != QSurfaceFormat::CoreProfile) {
        QSKIP("this platform gives no core profile context");
    }
    // Once means once however many frames follow.
    for (int frame = 0; frame < 3; ++frame) {
        QVERIFY(fixture.waitForFrame());
    }

    const QStringList warnings = messages.allMessages().filter("core profile");
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains("compatibility profile"));
    QVERIFY(warnings.first().contains("selection mode"));
    QVERIFY(!warnings.first().contains('\n'));
}

QUELMAR_TEST_MAIN(tst_CoreProfile)
#include "tst_coreprofile.moc"
