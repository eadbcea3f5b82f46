#include "cli/identifyinputs.h"

#include "cli/context.h"
#include "cli/textinput.h"
#include "core/work/orderedwork.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quendra::cli {

namespace {

// Lines go to the threads in batches, so that handing them over costs little
// beside identifying them.
constexpr size_t BatchLines = 64;
constexpr qsizetype BatchCharacters = 32 * 1024;

struct Line {
    qsizetype begin;  // in LineBatch::text
    qsizetype size;
    // Kept per line because a batch is not closed at the end of an input and can hold lines of
    // several.
    qsizetype input;
    qint64 number;
};

// The lines one after another in one string: a batch costs a few
// allocations, not some per line.
struct LineBatch {
    QString text;
    std::vector<Line> lines;
    QByteArray answers;
    std::exception_ptr failure;  // after the answers of the lines before it
};

struct WholeInput {
    TextInput *input;
    qsizetype position;
    QByteArray answer;
    QString warning;
    std::exception_ptr failure;
};

// A descriptor that becomes readable when a job has finished, so that the
// tool can wait for that and for its input at once.
class DoneSignal {
public:
    DoneSignal()
        : m_descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }
    ~DoneSignal()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    DoneSignal(const DoneSignal &) = delete;
    DoneSignal &operator=(const DoneSignal &) = delete;

    int descriptor() const { return m_descriptor; }
    void raise() const
    {
        const std::uint64_t one = 1;
        (void)!write(m_descriptor, &one, sizeof one);
    }
    // Reads it empty.
    void clear() const
    {
        std::uint64_t count;
        (void)!read(m_descriptor, &count, sizeof count);
    }

private:
    int m_descriptor;
};

void WarnAbout(TextInput &input, const Context &context)
{
    const QString warning = input.takeWarning();
    if (!warning.isEmpty())
        context.message(warning);
}

qint64 IdentifyLines(const std::vector<std::unique_ptr<TextInput>> &inputs, int jobs,
                     const std::function<TextAnswerer()> &makeAnswerer, Context &context)
{
    qint64 texts = 0;
    const DoneSignal done;
    OrderedWork<LineBatch> work(
        jobs,
        [&makeAnswerer] {
            return [answerer = makeAnswerer()](LineBatch &batch) {
                try {
                    for (const Line &line : batch.lines)
                        answerer.line(QStringView(batch.text).sliced(line.begin, line.size), line.input, line.number,
                                      batch.answers);
                } catch (...) {
                    batch.failure = std::current_exception();
                }
            };
        },
        [&](LineBatch &batch) {
            context.output.lines(batch.answers);
            if (batch.failure)
                std::rethrow_exception(batch.failure);
            texts += qint64(batch.lines.size());
        },
        16, [&done] { done.raise(); });

    LineBatch batch;
    const auto submit = [&] {
        if (batch.lines.empty())
            return;
        work.submit(std::exchange(batch, LineBatch{}));
    };
    for (size_t position = 0; position < inputs.size(); ++position) {
        TextInput *const input = inputs[position].get();
        // Whoever sends lines one at a time waits for each answer before the
        // next: while the input is idle, the answers are written as they are
        // found; it is read again as soon as there is more.
        input->setWhileWaiting([&](int descriptor) {
            submit();
            for (;;) {
                work.deliverReady();
                if (work.idle())
                    break;
                pollfd events[2] = {{descriptor, POLLIN, 0}, {done.descriptor(), POLLIN, 0}};
                if (poll(events, 2, -1) < 0 && errno != EINTR)
                    break;
                done.clear();
                if (events[0].revents != 0)
                    break;
            }
            context.output.flush();
        });
        for (;;) {
            if (batch.lines.empty()) {
                batch.text.reserve(BatchCharacters);
                batch.lines.reserve(BatchLines);
            }
            qsizetype begin = 0;
            if (!input->appendLine(batch.text, begin))
                break;
            WarnAbout(*input, context);
            batch.lines.push_back(Line{begin, batch.text.size() - begin, qsizetype(position), input->lineNumber()});
            if (batch.lines.size() >= BatchLines || batch.text.size() >= BatchCharacters)
                submit();
        }
        WarnAbout(*input, context);
        input->setWhileWaiting({});
    }
    if (!batch.lines.empty())
        work.submitLast(std::exchange(batch, LineBatch{}));
    work.finish();
    return texts;
}

qint64 IdentifyWholeInputs(const std::vector<std::unique_ptr<TextInput>> &inputs, int jobs,
                           const std::function<TextAnswerer()> &makeAnswerer, Context &context)
{
    qint64 texts = 0;
    // One input is counted on every thread; several share the threads out.
    const int partThreads = inputs.size() == 1 ? jobs : 1;
    OrderedWork<WholeInput> work(
        std::min<int>(jobs, int(inputs.size())),
        [&makeAnswerer, partThreads] {
            return [answerer = makeAnswerer(), partThreads](WholeInput &item) {
                try {
                    answerer.whole(*item.input, item.position, partThreads, item.answer);
                } catch (...) {
                    item.failure = std::current_exception();
                }
                item.warning = item.input->takeWarning();
            };
        },
        [&](WholeInput &item) {
            if (!item.warning.isEmpty())
                context.message(item.warning);
            if (item.failure)
                std::rethrow_exception(item.failure);
            context.output.lines(item.answer);
            ++texts;
        });
    for (size_t position = 0; position < inputs.size(); ++position)
        work.submit(WholeInput{inputs[position].get(), qsizetype(position), {}, {}, {}});
    work.finish();
    return texts;
}

}  // namespace

qint64 IdentifyInputs(const std::vector<std::unique_ptr<TextInput>> &inputs, bool lines, int jobs,
                      const std::function<TextAnswerer()> &makeAnswerer, Context &context)
{
    return lines ? IdentifyLines(inputs, jobs, makeAnswerer, context)
                 : IdentifyWholeInputs(inputs, jobs, makeAnswerer, context);
}

}  // namespace quendra::cli
