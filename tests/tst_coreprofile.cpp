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

    // One message at warning level, in these very words, and nothing else
    // about the context at any level.
    const QSurfaceFormat obtained = view->context()->format();
    const QString expected =
        QStringLiteral("Quelmar Cad Cam: got an OpenGL %1.%2 core profile context, but the "
                       "viewport needs a compatibility profile (immediate mode and selection "
                       "mode); the viewport will stay black.")
            .arg(obtained.majorVersion())
            .arg(obtained.minorVersion());
    QCOMPARE(messages.messagesOfType(QtWarningMsg).filter("Quelmar Cad Cam"),
             QStringList{expected});
    QCOMPARE(messages.allMessages().filter("Quelmar Cad Cam"), QStringList{expected});
}

QUELMAR_TEST_MAIN(tst_CoreProfile)
#include "tst_coreprofile.moc"
