/* Runs a program as a fresh process and writes what it used to a file: its peak resident
 * memory in KiB, its minor page faults and its user and system CPU seconds, on one line.
 *
 *     peak_run RESULT-FILE PROGRAM [ARGUMENTS...]
 *
 * A process's peak counts the memory of the process it was forked from until its exec, so
 * a benchmark that forks its engines directly measures its own size. This launcher is
 * small: the program it forks and execs starts from its few pages, and its peak is its own.
 * The program's standard output goes to /dev/null; the exit status is the program's. */

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: peak_run RESULT-FILE PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return 127;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 127;
    FILE* out = fopen(argv[1], "w");
    if (!out)
        return 127;
    fprintf(out, "%ld %ld %.6f %.6f\n", usage.ru_maxrss, usage.ru_minflt,
        (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6,
        (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6);
    fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
