#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/textinput.h"

#include "core/statistics/profile.h"
#include "core/statistics/words.h"

namespace quendra::cli {

namespace {

void Train(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 1, -1);
    const QString code = parsed.arguments.first();
    QStringList names = parsed.arguments.mid(1);
    if (names.isEmpty())
        names << QStringLiteral("-");

    const QString encoding = parsed.value("--encoding");
    TextInput::checkEncoding(encoding);

    const auto opened = Open(context, Access::Write);
    const int position = PositionOf(opened->database, code);

    // All texts are read before anything is learnt: a missing file changes nothing.
    QStringList texts;
    for (const QString &name : names) {
        TextInput input(name, context.input, encoding);
        texts << input.readAll();
        if (const QString warning = input.takeWarning(); !warning.isEmpty())
            context.message(warning);
    }

    for (const QString &text : texts) {
        try {
            WithLanguagePosition(position, [&] {
                opened->database.mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(text)));
            });
        } catch (const ProfileError &error) {
            throw Inconsistent(opened->database, error);  // nothing is saved
        }
    }
    Save(*opened);
}

void Add(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 5, 5);
    const QStringList &a = parsed.arguments;
    const auto opened = Open(context, Access::Write);
    // As in the add-language dialog every text is taken as typed; a code that
    // is already there is added again, so a warning tells which one wins.
    if (opened->database.findLanguage(a[0]) >= 0)
        context.message(QStringLiteral("warning: the code \"%1\" is already in the database; "
                                       "commands that take a code use the first language with it")
                            .arg(a[0]));
    opened->database.appendLanguage({a[0], a[1], a[2], a[3], a[4]});
    Save(*opened);
}

constexpr OptionSpec DatabaseOnly[] = {{"--db", true}};
constexpr OptionSpec TrainOptions[] = {{"--db", true}, {"--encoding", true}};

}  // namespace

const Command TrainCommand{"train", Train, TrainOptions,
    "Usage: quendra-cli train [--encoding NAME] CODE [FILE ...]\n"
    "\n"
    "Learns every FILE (standard input when there is none, or for \"-\") as a text\n"
    "of the first language whose code is CODE, as the training screen does, and\n"
    "saves the database. When a file cannot be read nothing is learnt.\n"
    "\n"
    "  --encoding NAME    read the texts in this encoding (default: UTF-8, or UTF-16\n"
    "                     or UTF-32 after their byte-order mark)\n"};

const Command AddCommand{"add", Add, DatabaseOnly,
    "Usage: quendra-cli add CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
    "\n"
    "Appends a new language, not yet trained, and saves the database. The texts are\n"
    "taken as given; put \"--\" before them when one begins with \"-\".\n"};

}  // namespace quendra::cli
