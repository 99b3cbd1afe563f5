#pragma once

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

// A worker thread that its owner may have to leave behind: one stuck on a disk, a sensor or a
// name look-up that does not answer would otherwise hold up the GUI thread, or the exit, for
// good. The thread holds the state it shares with its owner, so it may outlive the owner
// without touching freed memory; once the owner has let go, nothing it posts arrives.

namespace orvelo {

// What an owner and its worker share, guarded by mutex. A worker's own state derives from it
// and adds what the same mutex guards.
template <typename Owner> struct WorkerState {
    std::mutex mutex;
    std::condition_variable wake; // to the worker: something to do, or stop
    bool stop = false;            // the owner has let go: the worker ends
    Owner *owner = nullptr;       // null once the owner has let go

    // With mutex held: call(owner) queued on the owner's thread. Posted while the owner surely
    // lives; its destruction drops the event.
    template <typename Call> void postLocked(Call call) {
        if (Owner *o = owner)
            QMetaObject::invokeMethod(
                o, [o, call = std::move(call)] { call(o); }, Qt::QueuedConnection);
    }
    template <typename Call> void post(Call call) {
        const std::lock_guard lock(mutex);
        postLocked(std::move(call));
    }
    bool stopping() {
        const std::lock_guard lock(mutex);
        return stop;
    }

private:
    template <typename> friend class WorkerThread;
    std::condition_variable ended_;
    bool ended = false;
};

// State derives from WorkerState<Owner>. The owner holds this and lets go with leave() (its
// destructor leaves at once, if the owner has not).
template <typename State> class WorkerThread {
public:
    WorkerThread() : m_state(std::make_shared<State>()) {}
    ~WorkerThread() { leave(std::chrono::milliseconds(0)); }
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    State &state() const { return *m_state; }
    State *operator->() const { return m_state.get(); }

    // Runs body(state) on a new thread named name (at most 15 characters), posting to owner.
    template <typename Owner, typename Body> void start(Owner *owner, const char *name, Body body) {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->owner = owner;
        }
        m_thread = std::thread([state = m_state, name, body = std::move(body)]() mutable {
            pthread_setname_np(pthread_self(), name);
            body(*state);
            const std::lock_guard lock(state->mutex);
            state->ended = true;
            state->ended_.notify_all();
        });
    }

    // Nothing more reaches the owner, the worker is told to stop and waited for up to grace;
    // one still busy then ends on its own. True when it has ended.
    bool leave(std::chrono::milliseconds grace) {
        if (!m_thread.joinable())
            return true;
        std::unique_lock lock(m_state->mutex);
        m_state->owner = nullptr;
        m_state->stop = true;
        m_state->wake.notify_all();
        const bool ended = m_state->ended_.wait_for(lock, grace, [&] { return m_state->ended; });
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
        return ended;
    }

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace orvelo
