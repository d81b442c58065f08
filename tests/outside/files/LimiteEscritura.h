#pragma once
// While alive, this process cannot write files larger than a given size: a real write failure that
// even a privileged user meets, and the one that shows whether a half-written file could be left.
#include <csignal>
#include <sys/resource.h>

class LimiteEscritura {
public:
    explicit LimiteEscritura(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &anterior_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nuevo = anterior_;
        nuevo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    ~LimiteEscritura()
    {
        setrlimit(RLIMIT_FSIZE, &anterior_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteEscritura(const LimiteEscritura&) = delete;
    LimiteEscritura& operator=(const LimiteEscritura&) = delete;

private:
    rlimit anterior_{};
    void (*senal_)(int) = nullptr;
};
