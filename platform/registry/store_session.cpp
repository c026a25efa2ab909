/*
 * Routes each registry read and change to its store file through a per-thread stack of open
 * transactions, with one stack for each store kind. A Transaction pushes itself onto its store's
 * slot. The outermost transaction opens a read-write connection with the write lock taken, and
 * nested ones share that connection under the savepoint "nested". changeStore wraps each change in
 * its own savepoint while a transaction is open; otherwise it opens, commits and closes a
 * connection for that one call. Run-key mirroring waits until the outermost commit.
 */
#include "platform/registry/store_session.h"

#include <memory>

#include "platform/registry/key_tree.h"
#include "platform/registry/registry.h"
#include "platform/registry/run_key_mirror.h"

namespace platform::registry {
namespace detail {
namespace {

// A transaction open on this thread. On a read-only store it holds no connection: there is
// nothing to commit, and reads then use a connection of their own, so no lock is held.
struct OpenTransaction {
    StoreKind store = StoreKind::User;
    std::unique_ptr<Connection> owned;  // the outermost transaction's connection
    Connection* connection = nullptr;   // shared by nested transactions
    OpenTransaction* outer = nullptr;
    bool committed = false;
    bool runKeyChanged = false;  // outermost only: mirror the Run key after the commit
};

// Slot 0 is the machine store and slot 1 the user store; each holds this thread's innermost open
// transaction, and its outer links lead to the outermost one.
thread_local OpenTransaction* openTransactions[2] = {nullptr, nullptr};

// Returns a reference so that the constructor and destructor can push and pop the slot through it.
OpenTransaction*& openTransaction(StoreKind store) { return openTransactions[store == StoreKind::Machine ? 0 : 1]; }

std::unique_ptr<Connection> openForWriting(StoreKind store) {
    std::string path = storePath(store);
    // The folders and file are created with their permissions before SQLite opens the path.
    prepareStoreFile(store, path);
    auto connection = std::make_unique<Connection>(path, Connection::Mode::ReadWrite);
    // Taking the write lock at once lets a busy store be waited for instead of failing midway.
    connection->execute("BEGIN IMMEDIATE");
    // The schema is ensured inside the write transaction, so creating it is committed or rolled
    // back with the caller's change.
    ensureSchema(*connection);
    return connection;
}

OpenTransaction* outermost(OpenTransaction* transaction) {
    while (transaction->outer) transaction = transaction->outer;
    return transaction;
}

RegistryError accessDenied(const std::string& target) {
    return RegistryError(ErrorKind::AccessDenied, "Access denied: cannot write " + target);
}

}  // namespace

// Inside a writable open transaction the read goes through its connection and so sees its
// uncommitted changes.
void readStore(StoreKind store, const std::function<void(Connection*)>& read) {
    if (OpenTransaction* transaction = openTransaction(store); transaction && transaction->connection)
        return read(transaction->connection);

    std::string path = storePath(store);
    // Reading never creates the store file: a missing file reads as a null connection.
    if (!storeFileExists(path)) return read(nullptr);
    Connection connection(path, Connection::Mode::ReadOnly);
    // The explicit BEGIN/COMMIT makes all queries inside `read` see one snapshot.
    connection.execute("BEGIN");
    read(hasSchema(connection) ? &connection : nullptr);
    connection.execute("COMMIT");
}

void changeStore(const KeyLocation& key, const std::string& target, const std::function<void(Connection&)>& change) {
    const StoreKind store = key.store;
    // The permission check comes first, so a read-only store throws before any file is prepared or
    // opened.
    if (!mayWrite(store)) throw accessDenied(target);

    if (OpenTransaction* transaction = openTransaction(store)) {
        // A transaction on a read-only store holds no connection (see the constructor), so a
        // change inside it is refused as well.
        if (!transaction->connection) throw accessDenied(target);
        Connection& connection = *transaction->connection;
        // The savepoint makes this one call all-or-nothing inside the enclosing transaction. On
        // failure only its own work is undone, and RELEASE after ROLLBACK TO removes the
        // savepoint, so earlier work in the transaction stays.
        connection.execute("SAVEPOINT change");
        try {
            change(connection);
        } catch (...) {
            connection.executeQuietly("ROLLBACK TO change");
            connection.executeQuietly("RELEASE change");
            throw;
        }
        connection.execute("RELEASE change");
        // Inside a transaction the mirror is only flagged on the outermost transaction;
        // Transaction::commit runs it.
        if (touchesRunKey(key)) outermost(transaction)->runKeyChanged = true;
        return;
    }

    // Closing the connection on an exception rolls the change back.
    std::unique_ptr<Connection> connection = openForWriting(store);
    change(*connection);
    connection->execute("COMMIT");
    connection.reset();
    if (touchesRunKey(key)) mirrorRunKey(store);
}

}  // namespace detail

// State adds nothing to OpenTransaction, so the same object is both the public handle's state and
// an entry in the thread's stack.
struct Transaction::State : detail::OpenTransaction {};

Transaction::Transaction(Hive hive) {
    auto state = std::make_unique<State>();
    state->store = detail::storeOf(hive);
    state->outer = detail::openTransaction(state->store);
    if (state->outer) {
        state->connection = state->outer->connection;
        // When the outer transaction has no connection, this one has none either, and it sets no
        // savepoint.
        if (state->connection) state->connection->execute("SAVEPOINT nested");
    } else if (detail::mayWrite(state->store)) {
        state->owned = detail::openForWriting(state->store);
        state->connection = state->owned.get();
    }
    state_ = state.release();
    // Becomes the innermost transaction for its store until the destructor restores `outer`.
    detail::openTransaction(state_->store) = state_;
}

Transaction::~Transaction() {
    // An uncommitted nested transaction undoes only its savepoint. An uncommitted outermost one
    // rolls back everything, and its owned connection closes when the state is deleted.
    if (!state_->committed && state_->connection) {
        if (state_->outer) {
            state_->connection->executeQuietly("ROLLBACK TO nested");
            state_->connection->executeQuietly("RELEASE nested");
        } else {
            state_->connection->executeQuietly("ROLLBACK");
        }
    }
    // Restores the outer transaction as the innermost one. This relies on transactions on one
    // store ending in the reverse order from the one they began in.
    detail::openTransaction(state_->store) = state_->outer;
    delete state_;
}

void Transaction::commit() {
    if (state_->committed)
        throw RegistryError(ErrorKind::InvalidArgument, "Registry transaction is already committed");
    // A nested commit only releases its savepoint; its changes are still lost if the outermost
    // transaction is not committed.
    if (state_->connection) state_->connection->execute(state_->outer ? "RELEASE nested" : "COMMIT");
    state_->committed = true;
    // Only the outermost commit mirrors the Run key, and only when some change inside it touched
    // that key.
    if (!state_->outer && state_->runKeyChanged) detail::mirrorRunKey(state_->store);
}

}  // namespace platform::registry
