#pragma once

#include <QLabel>

class QMovie;

namespace quendra {

inline constexpr char ProgressClipFileName[] = "inprogress.gif";

// anmInProgress: a looping clip from the program folder, hidden while no work
// runs. A missing or broken clip changes nothing but the animation.
class ProgressAnimation : public QLabel {
    Q_OBJECT
public:
    explicit ProgressAnimation(QWidget *parent = nullptr);

    void StartProgressAnimation(const QString &programFolder);
    void StopProgressAnimation();

private:
    QMovie *m_movie = nullptr;
    bool m_failed = false;  // the clip could not be played to its end
};

}  // namespace quendra
