/* Runs a command several times and prints the best wall-clock time and the
   best processor time (user + system) in seconds, and the largest peak
   resident memory in kilobytes of any run. On a shared machine the processor
   time is the steadier of the two.
   Usage: tcc -run measure.c RUNS COMMAND [ARGS...]
   The command's standard output is discarded, or kept in the file that
   MEASURE_STDOUT names; its exit status must be 0. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
    int runs, i;
    double best = 1e30, best_cpu = 1e30;
    long maxrss = 0;
    if (argc < 3) {
        fprintf(stderr, "usage: measure RUNS COMMAND [ARGS...]\n");
        return 2;
    }
    runs = atoi(argv[1]);
    for (i = 0; i < runs; i++) {
        struct rusage ru;
        int status;
        double t0 = now(), t;
        pid_t pid = fork();
        if (pid == 0) {
            const char *keep = getenv("MEASURE_STDOUT");
            int out = keep ? open(keep, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open("/dev/null", O_WRONLY);
            if (out >= 0) dup2(out, 1);
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        if (pid < 0 || wait4(pid, &status, 0, &ru) < 0) return 2;
        t = now() - t0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "measure: %s failed (status %d)\n", argv[2], status);
            return 1;
        }
        if (t < best) best = t;
        t = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
        if (t < best_cpu) best_cpu = t;
        if (ru.ru_maxrss > maxrss) maxrss = ru.ru_maxrss;
    }
    printf("%.6f %.6f %ld\n", best, best_cpu, maxrss);
    return 0;
}
