/* Prints the code of the language of the text given as the argument, and the
   confidence of that answer, with the starter database installed with the
   library:
     cc identify.c $(pkg-config --cflags --libs quendra) -o identify
     ./identify "Dobrý den, jak se máte?" */

#include <quendra/quendra.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    char *error = NULL;
    quendra_identifier *identifier;
    char *code;
    double confidence;

    if (argc != 2) {
        fprintf(stderr, "usage: identify TEXT\n");
        return 2;
    }
    identifier = quendra_open(NULL, "likelihood", &error);
    if (identifier == NULL) {
        fprintf(stderr, "identify: %s\n", error);
        quendra_free(error);
        return 1;
    }
    code = quendra_identify(identifier, argv[1], strlen(argv[1]), &confidence, &error);
    if (code == NULL) {
        fprintf(stderr, "identify: %s\n", error);
        quendra_free(error);
        quendra_close(identifier);
        return 1;
    }
    printf("%s\t%.3f\n", code, confidence);
    quendra_free(code);
    quendra_close(identifier);
    return 0;
}
