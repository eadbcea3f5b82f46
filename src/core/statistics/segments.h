#pragma once

#include "core/statistics/identifier.h"
#include "core/statistics/ngramtable.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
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

private:
    friend class Identifier;
    struct Word {
        qsizetype begin;  // in the text, UTF-16
        qsizetype end;
        int sentence;
        int ngrams;
        size_t costs;     // where its costs start in costs
    };
    std::vector<qsizetype> sentenceStarts;  // UTF-16, with the text's end last
    std::vector<bool> sentenceHasWords;
    std::vector<Word> words;
    std::vector<float> costs;  // language count a word, for each distinct word
    std::unordered_map<std::u32string, size_t> known;  // a word's letters: its costs
    std::u32string letters;
    std::vector<double> bases;  // per language: an n-gram's cost when the language lacks it
    std::vector<float> gains;  // per language, of one word
    NGramTable<quint32> ngramPlaces;  // an n-gram of the text: 1 + where its gains start, 0 for none
    std::vector<float> ngramGains;    // language count an n-gram: LikelihoodGain of its stored counts
    std::vector<float> path;  // per language: the least cost of a path ending in it, less the least of all
    std::vector<quint8> switched;  // per word and language: whether the best path came from another language
    std::vector<int> bestBefore;   // per word: the language of least cost up to the word before
    std::vector<int> labels;       // per word
};

}  // namespace quendra
