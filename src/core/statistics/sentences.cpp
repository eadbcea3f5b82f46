#include "core/statistics/sentences_p.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <array>
#include <atomic>

namespace quendra {

namespace {

// What the finder makes of each character of the Basic Multilingual Plane,
// asked of it the first time the character is met and kept for every thread.
class CharacterKinds {
public:
    static constexpr quint8 Known = 1;
    static constexpr quint8 MayEnd = 2;  // a sentence or a paragraph may end after it
    static constexpr quint8 Lower = 4;   // a lower-case letter

    quint8 of(char16_t c)
    {
        quint8 kind = m_kinds[c].load(std::memory_order_relaxed);
        if (kind == 0) [[unlikely]] {
            kind = ask(c);
            m_kinds[c].store(kind, std::memory_order_relaxed);
        }
        return kind;
    }

private:
    // A character that ends a sentence or a paragraph makes a boundary in
    // "ab" + c + " Cd": after it, or before "Cd". Every other leaves that
    // one sentence. A surrogate stands for a character this does not ask
    // about, so it may end one.
    static quint8 ask(char16_t c)
    {
        if (QChar::isSurrogate(c))
            return Known | MayEnd;
        const QChar probe[] = {QChar(u'a'), QChar(u'b'), QChar(c), QChar(u' '), QChar(u'C'), QChar(u'd')};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, probe, std::size(probe));
        const qsizetype first = finder.toNextBoundary();
        quint8 kind = Known;
        if (first > 0 && first < qsizetype(std::size(probe)))
            kind |= MayEnd;
        if (QChar::category(char32_t(c)) == QChar::Letter_Lowercase)
            kind |= Lower;
        return kind;
    }

    std::array<std::atomic<quint8>, 0x10000> m_kinds{};
};

CharacterKinds &Kinds()
{
    static CharacterKinds kinds;
    return kinds;
}

}  // namespace

void SentenceFinder::find(QStringView text, std::vector<qsizetype> &starts)
{
    starts.clear();
    starts.push_back(0);
    // The stretches shown: from a place between two lower-case letters
    // (or the start) to the next such place (or the end) past a character
    // that may end a sentence. Shown one after another they meet between
    // lower-case letters again, so the finder sees no boundary there either.
    CharacterKinds &kinds = Kinds();
    m_shown.clear();
    m_stretches.clear();
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype from = 0;
    bool mayEnd = false;
    quint8 before = 0;
    const auto show = [&](qsizetype to) {
        m_stretches.push_back(Stretch{from, m_shown.size()});
        m_shown.append(QStringView(units + from, to - from));
    };
    for (qsizetype at = 0; at < size; ++at) {
        const quint8 kind = kinds.of(units[at]);
        if (kind & CharacterKinds::MayEnd) {
            mayEnd = true;
        } else if (kind & before & CharacterKinds::Lower) {
            if (mayEnd)
                show(at);
            mayEnd = false;
            from = at;
        }
        before = kind;
    }
    if (mayEnd)
        show(size);
    if (!m_shown.isEmpty()) {
        // The finder's attributes in room kept from text to text.
        m_attributes.resize(size_t(2 * (m_shown.size() + 1)));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, m_shown.constData(), m_shown.size(),
                                   m_attributes.data(), qsizetype(m_attributes.size()));
        size_t stretch = 0;
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < m_shown.size(); at = finder.toNextBoundary()) {
            while (stretch + 1 < m_stretches.size() && m_stretches[stretch + 1].shown < at)
                ++stretch;
            const qsizetype start = m_stretches[stretch].begin + (at - m_stretches[stretch].shown);
            if (start > 0 && start < size)
                starts.push_back(start);
        }
    }
    starts.push_back(size);
}

}  // namespace quendra
