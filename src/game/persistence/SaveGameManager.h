#pragma once
// The save engine: one state record for the whole app, collected from the handlers that own its
// pieces, written to storage on a worker thread and read back the same way. Completion comes back
// to the main thread through Update(), which the owner calls once per frame; callbacks and
// handler calls happen there and nowhere else.
//
// A concrete manager T derives from SaveGameManager<T, S> and supplies Version() and
// CreateNewState(); S is the state record, a default-constructible class with nlohmann
// to_json/from_json (see SaveSerialization.h).
//
// Consistency of a save: Save() collects the handlers' data and serializes it on the main thread,
// so the worker only ever sees a private byte snapshot, never records the game goes on changing.
// A Save() that arrives while a task is running is kept (one pending save per storage; later
// requests join it) and starts, with a fresh snapshot, as soon as the running task has been
// reported. So every change followed by a Save() reaches the file. A Restore() that arrives while
// a task is running is ignored (with a log line), since reading the file again later would throw
// away changes made in between.
//
// Failures never leave the engine: they are logged, reported to the callback if there is one,
// and the data in use stays as it is. A storage that a restore could not read is told so
// (ISaveStorage::RejectStored), so that it can keep the unreadable data before the next save
// replaces it. A save whose data is in place but not confirmed durable is a success with a
// warning in the log.
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/BackgroundWaits.h"
#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveChain.h"
#include "shared/persistence/SaveCipherSettings.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveInterfaces.h"
#include "shared/persistence/SaveSerialization.h"

namespace rampion {

enum class TaskStatus : int { New = 0, InProgress = 1, Finished = 2, Error = 3 };

template <typename T, typename S>
class SaveGameManager {
public:
    using StatePtr = std::shared_ptr<S>;
    using StateReader = ISaveReader<MemoryStream, StatePtr>;
    using ByteWriter = ISaveWriter<MemoryStream>;
    using UpdateStateHandler = std::function<void(StatePtr)>;
    using Callbacks = std::vector<std::shared_ptr<ISaveCallback>>;

    // One save or restore. Run() happens on a thread of its own; everything else on the main
    // thread. The status is the only value handed across: the worker stores it (release) as its
    // last action and the poll loads it (acquire), so the task's results are visible once the
    // poll sees a final status.
    class Task {
    public:
        explicit Task(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}
        virtual ~Task() { Join(); }
        Task(const Task&) = delete;
        Task& operator=(const Task&) = delete;

        void Start() {
            status_.store(TaskStatus::InProgress, std::memory_order_relaxed);
            try {
                OnPreExecute();
                thread_ = std::thread([this] { Execute(); });
            } catch (const std::exception& e) {
                SetError(std::string("Cannot start the ") + std::string(Name()) + ": " + e.what(),
                         std::current_exception());
            }
        }

        // The poll: reports a final status once and returns true; false while the task runs.
        bool Update() {
            const TaskStatus status = status_.load(std::memory_order_acquire);
            if (status == TaskStatus::Finished) {
                Join();
                try {
                    OnPostExecute();
                } catch (const std::exception& e) {
                    ReportError(std::string(e.what()), std::current_exception());
                    return true;
                }
                for (auto& callback : callbacks_) {
                    Guard([&] { callback->HandleSuccess(); });
                }
                return true;
            }
            if (status == TaskStatus::Error) {
                Join();
                ReportError(errorMessage_, error_);
                return true;
            }
            return false;
        }

        void SetError(std::string message, std::exception_ptr error) {
            errorMessage_ = std::move(message);
            error_ = std::move(error);
            status_.store(TaskStatus::Error, std::memory_order_release);
        }
        void SetFinished() { status_.store(TaskStatus::Finished, std::memory_order_release); }
        TaskStatus Status() const { return status_.load(std::memory_order_acquire); }

        // Waits for the worker to end; the result is left for Update() to report.
        void Join() {
            if (thread_.joinable()) thread_.join();
        }

    protected:
        virtual void Run() = 0;
        virtual void OnPreExecute() {}
        virtual void OnPostExecute() {}
        virtual std::string_view Name() const = 0;
        // What the log says after "<name> failed: <message>".
        virtual std::string_view Consequence() const = 0;

    private:
        void Execute() {
            try {
                Run();
                SetFinished();
            } catch (const std::exception& e) {
                SetError(e.what(), std::current_exception());
            } catch (...) {
                SetError("unknown error", std::current_exception());
            }
        }

        void ReportError(const std::string& message, const std::exception_ptr& error) {
            std::string line(Name());
            line += " failed: ";
            line += message;
            line += Consequence();
            engine::log::Error(line);
            for (auto& callback : callbacks_) {
                Guard([&] { callback->HandleError(message, error); });
            }
        }

        // A throwing callback is logged; the other callbacks and the frame go on.
        template <typename F>
        void Guard(F&& call) {
            try {
                call();
            } catch (const std::exception& e) {
                engine::log::Error(std::string("A ") + std::string(Name()) +
                                   " callback failed: " + e.what());
            }
        }

        std::thread thread_;
        std::atomic<TaskStatus> status_{TaskStatus::New};
        Callbacks callbacks_;
        std::string errorMessage_;
        std::exception_ptr error_;
    };

    // Writes a snapshot taken on the main thread through the byte chain.
    class SaveTask final : public Task {
    public:
        SaveTask(Callbacks callbacks, MemoryStream snapshot, std::unique_ptr<ByteWriter> writer,
                 std::exception_ptr preparationError)
            : Task(std::move(callbacks)),
              snapshot_(std::move(snapshot)),
              writer_(std::move(writer)),
              preparationError_(std::move(preparationError)) {}
        ~SaveTask() override {
            this->Join();
            snapshot_.Wipe();
        }

    protected:
        void Run() override {
            if (preparationError_) std::rethrow_exception(preparationError_);
            try {
                writer_->Write(snapshot_);
            } catch (const SaveNotDurableError& e) {
                // The file was replaced: a saved state, reported as such, not as a failure.
                notDurable_ = e.what();
            }
        }
        void OnPostExecute() override {
            if (!notDurable_.empty()) engine::log::Warning(notDurable_);
        }
        std::string_view Name() const override { return "Save"; }
        std::string_view Consequence() const override { return "; the save file stays as it was"; }

    private:
        MemoryStream snapshot_;
        std::unique_ptr<ByteWriter> writer_;
        std::exception_ptr preparationError_;
        std::string notDurable_;
    };

    // Reads the storage on the worker; hands the record to the manager on the main thread.
    class ReadTask final : public Task {
    public:
        ReadTask(Callbacks callbacks, std::shared_ptr<ISaveStorage> saveStorage,
                 std::unique_ptr<StateReader> reader, UpdateStateHandler handler)
            : Task(std::move(callbacks)),
              saveStorage_(std::move(saveStorage)),
              reader_(std::move(reader)),
              handler_(std::move(handler)) {}
        ~ReadTask() override { this->Join(); }

    protected:
        void Run() override {
            if (!saveStorage_->Exists()) return;  // first start: the fresh record stays
            try {
                MemoryStream stream = saveStorage_->Read();
                state_ = reader_->Read(stream);
            } catch (...) {
                // The next save would replace the player's file by the defaults: keep it first.
                saveStorage_->RejectStored();
                throw;
            }
        }
        void OnPostExecute() override {
            if (!state_) engine::log::Info("No save file yet; starting with the defaults");
            handler_(std::move(state_));
        }
        std::string_view Name() const override { return "Restore"; }
        std::string_view Consequence() const override {
            return "; the data in use is kept, and the file is kept aside before the next save replaces it";
        }

    private:
        std::shared_ptr<ISaveStorage> saveStorage_;
        std::unique_ptr<StateReader> reader_;
        UpdateStateHandler handler_;
        StatePtr state_;
    };

    SaveGameManager() = default;
    // A task still running is waited for and not reported; a pending save is dropped (call
    // Flush() first to complete it while the handlers still exist).
    virtual ~SaveGameManager() {
        if (task_) task_->Join();
        if (!pending_.empty()) engine::log::Warning("A requested save was not written before shutdown");
    }
    SaveGameManager(const SaveGameManager&) = delete;
    SaveGameManager& operator=(const SaveGameManager&) = delete;

    // Stores the handler under its name, replacing any handler of that name, and hands it the
    // current record at once. The handler must outlive its registration.
    void Register(const std::string& handlerName, ISaveStateHandler<S>& handler) {
        std::lock_guard guard(lock_);
        handlers_[handlerName] = &handler;
        handler.RestoreState(State());
    }

    // Lets the handler copy its data into the current record (it reaches storage with the next
    // save) and removes it.
    void Unregister(const std::string& handlerName) {
        std::lock_guard guard(lock_);
        const auto found = handlers_.find(handlerName);
        if (found == handlers_.end()) return;
        ISaveStateHandler<S>* handler = found->second;
        handlers_.erase(found);
        handler->SaveState(State());
    }

    // Removes the entry only if it is this handler, without calling it: for a handler that is
    // being destroyed and can no longer be asked for its data.
    void Detach(const std::string& handlerName, const ISaveStateHandler<S>* handler) {
        std::lock_guard guard(lock_);
        const auto found = handlers_.find(handlerName);
        if (found != handlers_.end() && found->second == handler) handlers_.erase(found);
    }

    // Makes `state` (when given) the current record and hands it to every handler.
    void UpdateState(StatePtr state) {
        std::lock_guard guard(lock_);
        if (state) currentState_ = std::move(state);
        S& current = State();
        for (ISaveStateHandler<S>* handler : HandlerList()) handler->RestoreState(current);
    }

    // Collects the handlers' data and writes it in the background. `callback` may be empty.
    void Save(std::shared_ptr<ISaveStorage> saveStorage, std::shared_ptr<ISaveCallback> callback = {}) {
        if (!saveStorage) {
            engine::log::Error("Save without a storage ignored");
            return;
        }
        std::lock_guard guard(lock_);
        if (task_) {
            QueueSave(std::move(saveStorage), std::move(callback));
            return;
        }
        Callbacks callbacks;
        if (callback) callbacks.push_back(std::move(callback));
        StartSave(std::move(saveStorage), std::move(callbacks));
    }

    // Replaces the current record by a fresh one and reads the storage in the background; on
    // success the record read (or, without a stored file, the fresh one) goes to every handler.
    void Restore(std::shared_ptr<ISaveStorage> saveStorage,
                 std::shared_ptr<ISaveCallback> callback = {}) {
        if (!saveStorage) {
            engine::log::Error("Restore without a storage ignored");
            return;
        }
        std::lock_guard guard(lock_);
        if (task_) {
            engine::log::Warning("Restore ignored: a save or restore is still running");
            return;
        }
        currentState_ = CreateNewState();
        Callbacks callbacks;
        if (callback) callbacks.push_back(std::move(callback));
        std::unique_ptr<StateReader> reader;
        try {
            reader = CreateReader();
        } catch (const std::exception& e) {
            engine::log::Error(std::string("Restore failed: ") + e.what());
            for (auto& c : callbacks) c->HandleError(e.what(), std::current_exception());
            return;
        }
        task_ = std::make_unique<ReadTask>(std::move(callbacks), std::move(saveStorage),
                                           std::move(reader),
                                           [this](StatePtr state) { UpdateState(std::move(state)); });
        task_->Start();
    }

    // The per-frame poll: reports a task that has ended, drops it, and starts the pending save.
    // Where the engine asks for deterministic background waits (a fixed time step), the poll waits
    // for the running task first, so that its result arrives in the same frame in every run.
    void Update() {
        if (task_ && engine::BackgroundWaitsAreDeterministic()) task_->Join();
        if (!task_ || !task_->Update()) return;
        std::lock_guard guard(lock_);
        task_.reset();
        if (pending_.empty()) return;
        PendingSave next = std::move(pending_.front());
        pending_.erase(pending_.begin());
        StartSave(std::move(next.storage), std::move(next.callbacks));
    }

    // True while a task runs or a save waits for its turn.
    bool IsBusy() const { return task_ != nullptr || !pending_.empty(); }

    // Completes the running task and every pending save now, on this thread's time (for the end
    // of the app, while the handlers still exist). Callbacks run as from the poll.
    void Flush() {
        while (task_) {
            task_->Join();
            Update();
        }
    }

    // The current record; created on first use.
    S& CurrentState() {
        std::lock_guard guard(lock_);
        return State();
    }

    // The cipher settings of the chains built from now on.
    void SetCipherSettings(const SaveCipherSettings& settings) { cipherSettings_ = settings; }
    const SaveCipherSettings& CipherSettings() const { return cipherSettings_; }

    // Expires when the manager is destroyed; handlers use it to know whether to unregister.
    std::weak_ptr<const void> LifetimeToken() const { return lifetime_; }

protected:
    // The version text written into new files.
    virtual std::string Version() const = 0;
    // A fresh record with the defaults.
    virtual StatePtr CreateNewState() = 0;

    // The read chain: version field, cipher, record.
    virtual std::unique_ptr<StateReader> CreateReader() {
        return std::make_unique<VersionDecoder<StatePtr>>(std::make_unique<CryptSaveDecoder<StatePtr>>(
            std::make_unique<SerializationDecoder<S>>(), cipherSettings_));
    }

    // The byte part of the write chain, ending in `storageWriter`: cipher, version field.
    virtual std::unique_ptr<ByteWriter> CreateWriter(std::unique_ptr<ByteWriter> storageWriter) {
        return std::make_unique<CryptSaveEncoder>(
            std::make_unique<VersionEncoder>(Version(), std::move(storageWriter)), cipherSettings_);
    }

    // The serialized snapshot the worker writes; taken on the main thread.
    virtual MemoryStream CreateSnapshot(const S& state) {
        return SerializationEncoder<S>::Serialize(state);
    }

private:
    struct PendingSave {
        std::shared_ptr<ISaveStorage> storage;
        Callbacks callbacks;
    };

    S& State() {
        if (!currentState_) currentState_ = CreateNewState();
        return *currentState_;
    }

    // A copy, so that a handler may register or unregister from inside its call.
    std::vector<ISaveStateHandler<S>*> HandlerList() const {
        std::vector<ISaveStateHandler<S>*> list;
        list.reserve(handlers_.size());
        for (const auto& entry : handlers_) list.push_back(entry.second);
        return list;
    }

    void QueueSave(std::shared_ptr<ISaveStorage> storage, std::shared_ptr<ISaveCallback> callback) {
        for (auto& pending : pending_) {
            if (pending.storage == storage) {
                if (callback) pending.callbacks.push_back(std::move(callback));
                return;
            }
        }
        Callbacks callbacks;
        if (callback) callbacks.push_back(std::move(callback));
        pending_.push_back({std::move(storage), std::move(callbacks)});
    }

    void StartSave(std::shared_ptr<ISaveStorage> storage, Callbacks callbacks) {
        MemoryStream snapshot;
        std::unique_ptr<ByteWriter> writer;
        std::exception_ptr error;
        try {
            S& state = State();
            for (ISaveStateHandler<S>* handler : HandlerList()) handler->SaveState(state);
            snapshot = CreateSnapshot(state);
            writer = CreateWriter(std::make_unique<StorageWriter>(std::move(storage)));
        } catch (...) {
            // Reported through the task like any other failure, at the next poll.
            error = std::current_exception();
        }
        task_ = std::make_unique<SaveTask>(std::move(callbacks), std::move(snapshot),
                                           std::move(writer), std::move(error));
        task_->Start();
    }

    std::map<std::string, ISaveStateHandler<S>*> handlers_;
    StatePtr currentState_;
    std::unique_ptr<Task> task_;
    std::vector<PendingSave> pending_;
    std::recursive_mutex lock_;
    SaveCipherSettings cipherSettings_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace rampion
