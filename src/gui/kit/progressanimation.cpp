#include "gui/kit/progressanimation.h"

#include "core/database/programfiles.h"
#include "gui/kit/screen.h"

#include <QMovie>

namespace quendra {

ProgressAnimation::ProgressAnimation(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("anmInProgress"));
    setAlignment(Qt::AlignCenter);
    setFixedSize(Twips(735), Twips(735));
    // The controls around keep their places while the animation comes and goes.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

void ProgressAnimation::StartProgressAnimation(const QString &programFolder)
{
    if (!m_movie) {
        m_movie = new QMovie(this);
        m_movie->setCacheMode(QMovie::CacheAll);
        // A damaged frame ends the animation, never the work.
        connect(m_movie, &QMovie::error, this, [this] {
            m_failed = true;
            hide();
        });
        // Loop whatever loop count the clip itself asks for; queued, so that a
        // clip that ends at once cannot restart itself within its own signal.
        connect(
            m_movie, &QMovie::finished, this,
            [this] {
                if (!m_failed && !isHidden())
                    m_movie->start();
            },
            Qt::QueuedConnection);
    }
    m_movie->stop();
    m_failed = false;
    // Beside the program, or in the installed data folder.
    m_movie->setFileName(FindProgramFile(programFolder, QString::fromLatin1(ProgressClipFileName)));
    if (!m_movie->isValid()) {
        // Without a playable clip there is nothing to show; the work goes on regardless.
        setMovie(nullptr);
        hide();
        return;
    }
    setMovie(m_movie);
    show();
    m_movie->start();
}

void ProgressAnimation::StopProgressAnimation()
{
    if (m_movie)
        m_movie->stop();
    hide();
}

}  // namespace quendra
