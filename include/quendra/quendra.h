#ifndef QUENDRA_QUENDRA_H
#define QUENDRA_QUENDRA_H

/* Quendra's library for C and any language that calls C: tells the language
   of a text. Part of the stable interface of libquendra.so.1. Every text is
   UTF-8; every string the library hands out is the caller's, to be freed
   with quendra_free. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct quendra_identifier quendra_identifier;

/* Opens the database at database_path (NULL: the starter database installed
   with the library) for the method "distance" or "likelihood" (NULL: the
   likelihood). Returns NULL on failure, with the reason in *error when error
   is not NULL. */
quendra_identifier *quendra_open(const char *database_path, const char *method, char **error);
/* The same; with as_given not 0 the identifier counts every text as it stands,
   where otherwise it cleans it first (Unicode NFC, invisible format
   characters deleted, web and e-mail addresses, @mentions, tags, digits,
   symbols and emoji taken out). */
quendra_identifier *quendra_open_form(const char *database_path, const char *method, int as_given, char **error);
void quendra_close(quendra_identifier *identifier);

/* The code of the closest language of text (length bytes), or "und" when it
   cannot be told; *confidence (when not NULL) is set to the answer's
   confidence from 0 to 1, or to -1 for the distance method. Returns NULL on
   failure, with the reason in *error when error is not NULL. Any number of
   threads may identify with one identifier at once. */
char *quendra_identify(const quendra_identifier *identifier, const char *text, size_t length, double *confidence,
                       char **error);

/* The same, and why the answer is "und": *reason (when not NULL) is set to
   "no-languages", "no-letters", "script" (no language of the database is
   written in the text's script), "unknown" (the text is unlike every
   language of the database; the likelihood only) or "low-confidence", or to
   "" for an answer; *script (when not NULL) to the ISO 15924 code of the
   script of most of the text's letters ("Latn", "Hani"), "" for a text
   without letters. Both are the caller's, to be freed with quendra_free. */
char *quendra_identify_reason(const quendra_identifier *identifier, const char *text, size_t length,
                              double *confidence, char **reason, char **script, char **error);
void quendra_free(char *text);

/* The library's version, "1.0.0". */
const char *quendra_version(void);

#ifdef __cplusplus
}
#endif

#endif
