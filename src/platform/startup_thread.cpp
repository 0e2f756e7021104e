// SPDX-License-Identifier: MIT
#include "platform/startup_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace vorlith::platform {

namespace {

// Runs a piece of work on a thread with a chosen stack size and brings its outcome back to the
// waiting caller. This job lives on the caller's stack and is filled in by the new thread, which
// works because the caller joins before reading it.
struct ThreadJob {
    const char* name;
    const std::function<void()>* work;
    ThreadResult result;
};

void* run_job(void* opaque) {
    auto* job = static_cast<ThreadJob*>(opaque);
    pthread_setname_np(pthread_self(), job->name);
    // An exception leaving a thread's entry function would end the whole process, so it is turned
    // into a result here.
    try {
        (*job->work)();
    } catch (const std::exception& error) {
        job->result = ThreadResult{ThreadOutcome::Panicked, error.what()};
    } catch (...) {
        job->result = ThreadResult{ThreadOutcome::Panicked, "unknown exception"};
    }
    return nullptr;
}

} // namespace

ThreadResult run_on_own_thread(const char* name, std::size_t stack_bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ThreadJob job{name, &work, {}};
    pthread_t thread{};
    int status = pthread_attr_setstacksize(&attributes, stack_bytes);
    if (status == 0) {
        status = pthread_create(&thread, &attributes, run_job, &job);
    }
    pthread_attr_destroy(&attributes);
    if (status != 0) {
        // The pthread calls return their error number instead of setting errno.
        return ThreadResult{ThreadOutcome::NotStarted, std::strerror(status)};
    }
    pthread_join(thread, nullptr);
    return job.result;
}

} // namespace vorlith::platform
