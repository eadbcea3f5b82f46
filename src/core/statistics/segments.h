#pragma once

#include "core/statistics/identifier.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quendra {

// One span of a text in one language. The offsets count code points of the
// text as it was given (a character outside the Basic Multilingual Plane is
// one, CR and LF are one each), so that a reader in any encoding finds the
// span again.
struct Segment {
    qsizetype start = 0;
    qsizetype end = 0;  // one past the span's last code point
    QString code;       // UnknownLanguage when noAnswer says why
    NoAnswer noAnswer = NoAnswer::None;
    QString script;  // of most of the span's letters, when noAnswer is Script
    // The span's answer's confidence, with a method that gives them; also
    // for a span below the rules' minConfidence.
    std::optional<double> confidence;
};

// How a text is cut. Every word costs, for each language, the negative
// log-likelihood of its n-grams under that language (the likelihood model,
// whatever method answers the spans); the cut is the one of least total
// cost where moving into another language costs SwitchCost (in nats). A
// change a word or two from a sentence boundary goes to the boundary. Then
// the weak runs go, weakest first, to the neighbour whose language costs
// them less: a run of fewer than MinWords words; a run of whole sentences
// less than MinSentenceLead ahead of that neighbour in all; a part of a
// sentence less than MinMargin ahead per n-gram. Near relatives (Czech and
// Slovak, Danish and Norwegian) trade runs by chance, by little per n-gram
// inside a sentence and by little in all over a sentence; another language
// leads by far more. Chosen by scripts/evaluate-segments.mjs --tune on mixed
// texts written for the project.
struct SegmentModel {
    static constexpr double SwitchCost = 50.0;
    static constexpr int MinWords = 3;
    static constexpr double MinSentenceLead = 100.0;
    static constexpr double MinMargin = 0.5;
};

// What segmenting writes from text to text, kept by whoever segments many
// texts: one set per thread. The ranking's rules decide each span's answer.
struct SegmentBuffers {
    Identifier::Buffers ranking;
    Identification identification;

    SegmentBuffers();
    ~SegmentBuffers();
    SegmentBuffers(SegmentBuffers &&) noexcept;
    SegmentBuffers &operator=(SegmentBuffers &&) noexcept;

private:
    friend class Identifier;
    struct Room;  // the words, their costs, the path and the runs (segments.cpp)
    std::unique_ptr<Room> room;
};

}  // namespace quendra
