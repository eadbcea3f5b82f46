/*
 * Defines the table entries for translate and serve: each binds a command's name to the function
 * that runs it, the options it takes and its help texts. RunTranslate and RunServe are only
 * declared here, so the program these entries are linked into decides what they do. With
 * main.cpp's definitions the process is replaced by the companion program, which reads the same
 * command line again.
 */
#include "cli/commandtable.h"

#include "cli/networkcommands.h"

// The lines and help of the commands that need the network: the tool tells
// them, and checks their options, before it hands the command over.
namespace quendra::cli {

// The usage text and TranslateOptions are kept in step by hand: ReadCommandOptions refuses an
// option that is named here but has no row in that table.
const Command TranslateCommand{"translate", RunTranslate, TranslateOptions,
    "  translate --engine NAME --from CODE --to CODE [--address URL] [FILE]\n"
    "      the text translated by an engine; translate --list: the pairs\n",
    "Usage: quendra-cli translate --engine NAME --from CODE --to CODE [--address URL] [FILE]\n"
    "       quendra-cli translate --list\n"
    "\n"
    "Sends the text of FILE (standard input when there is none, or for \"-\") to a\n"
    "translation engine, as the translation screen does, and writes the\n"
    "translation. CODE is a language code of the database, such as eng, spn or\n"
    "esp; NAME one of \"Google Translate\", \"SysTran\" and \"Apertium\" (the local\n"
    "engine, which scripts/translation-server.sh runs).\n",
    "Fails (exit 1) when the engine has no such pair, cannot be reached, does not\n"
    "answer in time, answers with a body too large (over 16 MB), packed (gzip) or\n"
    "cut off, redirects elsewhere, or answers without a translation or\n"
    "unreadably; the message says which.\n"};


// The usage text leaves out --db, which ServeOptions accepts but gives no help for. The default
// values are not told here either; they stand in the help of the option rows.
const Command ServeCommand{"serve", RunServe, ServeOptions,
    "  serve [--listen ADDRESS:PORT] [--method NAME] [--jobs N] [--max-body BYTES]\n"
    "        [--max-texts N] [--max-connections N] [--timeout SECONDS]\n"
    "      answer identify requests over HTTP, as identify --format jsonl does\n",
    "Usage: quendra-cli serve [--listen ADDRESS:PORT] [--method NAME] [--jobs N]\n"
    "                         [--max-body BYTES] [--max-texts N]\n"
    "                         [--max-connections N] [--timeout SECONDS]\n"
    "\n"
    "Answers over HTTP until it is stopped (SIGTERM or SIGINT), then finishes the\n"
    "requests in flight. POST /identify with {\"text\": \"...\"} answers the object\n"
    "identify --format jsonl writes for that text, without the file; with\n"
    "{\"texts\": [...]} a list of them. The fields method, only, ignore,\n"
    "alternatives, codes and segments work as the options of identify.\n"
    "GET /languages lists the languages, GET /health tells that the server\n"
    "answers. The database is read again when its file changes.\n",
    "A wrong request is answered 400 with {\"error\": ..., \"field\": ...}, one past a\n"
    "bound 413, an unknown path 404, a wrong method 405.\n"};

}  // namespace quendra::cli
