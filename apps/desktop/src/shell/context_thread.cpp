/*
 * Runs the build function on a thread with a stack of fixed size and hands its result back through
 * a job record on the caller's stack. The caller waits for the thread, so the record needs no
 * lock.
 */
#include "shell/context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace tovrin_saphel_desktop_lib::shell {

namespace {
struct Job {
  const std::function<AppContext()>* build;
  // Empty until the build returns, so AppContext needs no default state.
  std::optional<AppContext> result;
  std::string error;
  bool failed = false;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  pthread_setname_np(pthread_self(), "generated-ctx");
  // An exception must not leave a thread's start function, as that would end the process before
  // the caller could report it.
  try {
    job->result.emplace((*job->build)());
  } catch (const std::exception& e) {
    job->failed = true;
    job->error = e.what();
  } catch (...) {
    job->failed = true;
    job->error = "unknown error";
  }
  return nullptr;
}
}  // namespace

AppContext build_context_on_thread(const std::function<AppContext()>& build) {
  Job job{&build, std::nullopt, {}, false};
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kContextThreadStack) == 0 &&
                 pthread_create(&thread, &attr, run_job, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    std::exit(1);
  }
  // The job lives in this frame, so the thread must end before the function goes on.
  pthread_join(thread, nullptr);
  if (job.failed || !job.result) {
    std::fprintf(stderr, "the generated application context failed during creation: %s\n", job.error.c_str());
    std::fflush(stderr);
    std::exit(101);
  }
  return std::move(*job.result);
}

}  // namespace tovrin_saphel_desktop_lib::shell
