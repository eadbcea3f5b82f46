/*
 * Changes the language database from the command line: learning texts, appending a language and
 * repairing stored statistics. Each function opens the database for writing, works on the opened
 * object and calls Save once as its last step, so an exception on the way leaves before anything
 * is saved. Errors travel as exceptions: UsageError for arguments that cannot be used,
 * CommandFailure or the result of Inconsistent for trouble with the database. The Command
 * constants at the end tie each function to its name, its options and its help texts.
 */
#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/failures.h"
#include "cli/textinput.h"

#include "core/database/filestamp.h"
#include "core/database/languageentry.h"
#include "core/database/textcheck.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"
#include "core/text/interfacelanguages.h"
#include "core/work/threads.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace quendra::cli {

namespace {

void CheckEntered(const QString &what, const TextProblem &problem)
{
    // A TextProblem converts to true when there is something wrong; a text that passes returns
    // silently. The reason is always asked for in English, to match the sentence around it.
    if (problem)
        throw UsageError{QStringLiteral("the %1 cannot be used: %2").arg(what, problem.describe(QStringLiteral("eng")))};
}

void Train(const Options &options, Context &context)
{
    const QString code = options.arguments.first();
    // With CODE alone, mid(1) is empty and the single name "-" makes the loop below read standard
    // input.
    QStringList names = options.arguments.mid(1);
    if (names.isEmpty())
        names << QStringLiteral("-");

    const QString &encoding = options.encoding;
    // Counting is shared out; more threads than these only add parts in flight.
    const int jobs = options.jobs.value_or(UsableThreads(8));

    const auto opened = Open(context, Access::Write, options.wait.value_or(DefaultWaitSeconds));
    const int position = PositionOf(opened->database, code);

    // All texts are read before anything is learnt: a missing file changes
    // nothing. Each is counted as it is read, so a long text is never held.
    std::vector<FrequencyProfile> profiles;
    // Shared by all the files. The profile has to be taken from counts before the next CountInput,
    // so that every file gets a profile of its own, in the order of the names.
    NGramCounter counter;
    NGramCounts counts;
    for (const QString &name : names) {
        TextInput input(name, context.input, encoding);
        CountInput(input, counter, counts, jobs, options.raw ? TextForm::AsGiven : TextForm::Cleaned);
        profiles.push_back(ProfileOfCounts(counts));
        // Asked only after CountInput, because malformed bytes are met while the text is being
        // read. They are a warning, and the text is still learnt.
        if (const QString warning = input.takeWarning(); !warning.isEmpty())
            context.message(warning);
    }

    // The rare new n-grams of a large text are mostly names and slips; leaving
    // them out keeps the database small.
    if (options.minCount > 1) {
        try {
            // A language with no statistics yet gives an empty profile, so every n-gram of the
            // texts counts as new to it.
            const FrequencyProfile known = WithLanguagePosition(position, [&] {
                return opened->database.storedProfile(position).value_or(FrequencyProfile{});
            });
            // Replaces the profiles of all files by a single one, so the threshold applies to the
            // files together and the loop below merges once. With --min-count 3, a new n-gram
            // found once in each of three files is kept, and one found in only two of them is left
            // out.
            profiles = {WithoutRareNewNGrams(profiles, options.minCount, known)};
        } catch (const ProfileError &error) {
            throw Inconsistent(opened->database, error);
        }
    }
    // Without --min-count each file is merged as a text of its own. If the second of three fails,
    // the first has been merged only into the opened database, and the exception skips Save.
    for (const FrequencyProfile &profile : profiles) {
        try {
            WithLanguagePosition(position, [&] { opened->database.mergeIntoStoredProfile(position, profile); });
        } catch (const ProfileError &error) {
            throw Inconsistent(opened->database, error);  // nothing is saved
        }
    }
    Save(*opened);
}

void Add(const Options &options, Context &context)
{
    const QStringList &a = options.arguments;
    // The arguments are checked before the database is opened, and the first one that cannot be
    // used ends the command.
    CheckEntered(QStringLiteral("code"), CheckCode(a[0]));
    CheckEntered(QStringLiteral("native name"), CheckName(a[1]));
    NewLanguage language{a[0], a[1], {}};
    for (int position = 0; position < InterfaceLanguageCount; ++position) {
        // The names follow the code and the native name, hence the 2: position 1 takes a[3], the
        // fourth argument. The order of InterfaceLanguages therefore has to agree with the order
        // in the usage text of AddCommand.
        language.foreignNames[position] = a[2 + position];
        CheckEntered(QString::fromUtf8(InterfaceLanguages[position].englishName) + QStringLiteral(" name"),
                     CheckName(language.foreignNames[position]));
    }
    const auto opened = Open(context, Access::Write, options.wait.value_or(DefaultWaitSeconds));
    // As in the add-language dialog every text is taken as typed, and a code
    // is one language's only: the entries show codes in capitals.
    if (const int known = FindCodeInAnyCase(opened->database, a[0]); known >= 0)
        throw CommandFailure{QStringLiteral("the code \"%1\" cannot be used: the database already has \"%2\", "
                                            "and codes are told apart without regard to letter case; "
                                            "nothing was changed")
                                 .arg(a[0], opened->database.code(known).value_or(QString()))};
    opened->database.appendLanguage(language);
    Save(*opened);
}

// Drops what cannot be used of every stored profile that cannot be used,
// after a backup of the file as it was.
void Repair(const Options &options, Context &context)
{
    const auto opened = Open(context, Access::Write, options.wait.value_or(DefaultWaitSeconds));
    LanguageDatabase &database = opened->database;
    // Every profile is tried before any is changed, so the backup is made only when there is
    // something to repair. The error is kept with its position for the message given after the
    // repair.
    std::vector<std::pair<int, ProfileError>> unusable;
    for (int position = 0; position < database.languageCount(); ++position) {
        try {
            (void)WithLanguagePosition(position, [&] { return database.storedProfile(position); });
        } catch (const ProfileError &error) {
            unusable.emplace_back(position, error);
        }
    }
    if (unusable.empty()) {
        context.message(QStringLiteral("every language's statistics can be used; nothing was changed"));
        return;
    }
    // When savePath does not exist yet there is no earlier file to keep, and the repair goes on
    // without a backup. Otherwise the backup must come before Save, which would change that file.
    if (QFileInfo::exists(opened->savePath)) {
        const BackupReport backup = KeepBackup(opened->savePath);
        if (backup.path.isEmpty())
            throw CommandFailure{QStringLiteral("no backup of %1 could be made (%2); nothing was changed")
                                     .arg(opened->savePath, backup.error)};
        context.message(QStringLiteral("the database as it was is kept as %1").arg(backup.path));
    }
    for (const auto &[position, error] : unusable) {
        const LanguageDatabase::ProfileRepair repair = database.repairStoredProfile(position);
        QString text = QStringLiteral("%1 Dropped %2 entries").arg(Inconsistent(database, error).message).arg(repair.droppedEntries);
        if (repair.corpusSizeSet)
            text += QStringLiteral(", CorpusSize set to the sum of the values kept");
        // With three entries dropped and the size set, the message ends "Dropped 3 entries,
        // CorpusSize set to the sum of the values kept."
        context.message(text + u'.');
    }
    Save(*opened);
}

}  // namespace

// The first text is the short entry, the second the full usage. The latter promises a backup and
// an untouched file when nothing is wrong, so it has to change along with Repair.
const Command RepairCommand{"repair", Repair, RepairOptions,
    "  repair [--wait SECONDS]\n"
    "      drops the statistics that cannot be used, keeping a backup\n",
    "Usage: quendra-cli repair [--wait SECONDS]\n"
    "\n"
    "Makes every language's statistics usable again: drops the entries without a\n"
    "Sequence or a Value, Values that are not counts and every repeat of a\n"
    "Sequence after its first, and sets a missing or wrong CorpusSize to the sum\n"
    "of the values kept. The file as it was is kept first as a backup beside it\n"
    "(the database's name, then .damaged- and the date and time); a database\n"
    "that needs nothing is left as it is.\n"};

const Command TrainCommand{"train", Train, TrainOptions,
    "  train [--wait SECONDS] [--encoding NAME] [--jobs N] [--raw] [--min-count N]\n"
    "        CODE [FILE ...]\n"
    "      learns the texts as samples of a language\n",
    "Usage: quendra-cli train [--wait SECONDS] [--encoding NAME] [--jobs N] [--raw]\n"
    "                         [--min-count N] CODE [FILE ...]\n"
    "\n"
    "Learns every FILE (standard input when there is none, or for \"-\") as a text\n"
    "of the first language whose code is CODE, as the training screen does, and\n"
    "saves the database. When a file cannot be read nothing is learnt. The text is\n"
    "cleaned first, as identify cleans it: brought to NFC, its invisible format\n"
    "characters deleted, and web and e-mail addresses, @mentions, tags, digits and\n"
    "symbols taken out; --raw learns it as it stands. With --min-count the texts\n"
    "are learnt together, without the n-grams new to the language that they hold\n"
    "fewer than N times.\n"};

const Command AddCommand{"add", Add, AddOptions,
    "  add [--wait SECONDS] CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
    "      appends a new language\n",
    "Usage: quendra-cli add [--wait SECONDS] CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
    "\n"
    "Appends a new language, not yet trained, and saves the database. The texts are\n"
    "taken as given; put \"--\" before them when one begins with \"-\". A code must\n"
    "not be empty; no text may hold control characters or begin with U+FEFF, nor\n"
    "the code a tab or a line break. A code the database already has, in capitals\n"
    "or not, is refused.\n"};

}  // namespace quendra::cli
