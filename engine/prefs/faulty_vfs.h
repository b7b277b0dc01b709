// engine/prefs/faulty_vfs.h
// For tests: a SQLite VFS that hands every call to the system's own and fails the chosen
// ones with the chosen codes, as a bad disk, a full disk or a refused open would. It is the
// default VFS while it lives, so every connection opened meanwhile goes through it; close
// them before it dies.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace engine::test {

struct VfsFaults {
    std::string fileSuffix;    // only files whose name ends so (e.g. "prefs.db", "-wal"); empty: all
    int open = SQLITE_OK;      // xOpen's result
    int read = SQLITE_OK;      // xRead's
    int write = SQLITE_OK;     // xWrite's and xTruncate's
    int shmMap = SQLITE_OK;    // xShmMap's (the WAL index of a database file)
};

class FaultyVfs {
public:
    VfsFaults faults;
    int failed = 0;   // calls failed so far

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "shipyard-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        bool chosen;          // the faults apply to this file
        sqlite3_file* real;   // the system's file, stored right behind this struct
    };

    static FaultyVfs& of(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
    static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    // The fault's code if it applies to this file, else SQLITE_OK.
    static int fault(File& f, int VfsFaults::*which) {
        const int code = f.chosen ? f.owner->faults.*which : SQLITE_OK;
        if (code != SQLITE_OK) ++f.owner->failed;
        return code;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs& self = of(vfs);
        File& f = of(file);
        f.base.pMethods = nullptr;
        f.owner = &self;
        const std::string_view n = name ? name : "";
        const std::string& suffix = self.faults.fileSuffix;
        f.chosen = n.size() >= suffix.size() && n.substr(n.size() - suffix.size()) == suffix;
        if (int code = fault(f, &VfsFaults::open)) return code;
        f.real = reinterpret_cast<sqlite3_file*>(&f + 1);
        const int rc = self.real_->xOpen(self.real_, name, f.real, flags, outFlags);
        if (rc != SQLITE_OK || !f.real->pMethods) return rc;
        self.methods_ = *f.real->pMethods;
        self.methods_.xClose = [](sqlite3_file* p) {
            const int rc = of(p).real->pMethods->xClose(of(p).real);
            p->pMethods = nullptr;
            return rc;
        };
        self.methods_.xRead = [](sqlite3_file* p, void* buf, int n, sqlite3_int64 at) {
            if (int code = fault(of(p), &VfsFaults::read)) return code;
            return of(p).real->pMethods->xRead(of(p).real, buf, n, at);
        };
        self.methods_.xWrite = [](sqlite3_file* p, const void* buf, int n, sqlite3_int64 at) {
            if (int code = fault(of(p), &VfsFaults::write)) return code;
            return of(p).real->pMethods->xWrite(of(p).real, buf, n, at);
        };
        self.methods_.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
            if (int code = fault(of(p), &VfsFaults::write)) return code;
            return of(p).real->pMethods->xTruncate(of(p).real, size);
        };
        self.methods_.xSync = [](sqlite3_file* p, int flags) { return of(p).real->pMethods->xSync(of(p).real, flags); };
        self.methods_.xFileSize = [](sqlite3_file* p, sqlite3_int64* size) {
            return of(p).real->pMethods->xFileSize(of(p).real, size);
        };
        self.methods_.xLock = [](sqlite3_file* p, int lock) { return of(p).real->pMethods->xLock(of(p).real, lock); };
        self.methods_.xUnlock = [](sqlite3_file* p, int lock) { return of(p).real->pMethods->xUnlock(of(p).real, lock); };
        self.methods_.xCheckReservedLock = [](sqlite3_file* p, int* out) {
            return of(p).real->pMethods->xCheckReservedLock(of(p).real, out);
        };
        self.methods_.xFileControl = [](sqlite3_file* p, int op, void* arg) {
            return of(p).real->pMethods->xFileControl(of(p).real, op, arg);
        };
        self.methods_.xSectorSize = [](sqlite3_file* p) { return of(p).real->pMethods->xSectorSize(of(p).real); };
        self.methods_.xDeviceCharacteristics = [](sqlite3_file* p) {
            return of(p).real->pMethods->xDeviceCharacteristics(of(p).real);
        };
        if (self.methods_.iVersion >= 2) {
            self.methods_.xShmMap = [](sqlite3_file* p, int region, int size, int extend, void volatile** out) {
                if (int code = fault(of(p), &VfsFaults::shmMap)) return code;
                return of(p).real->pMethods->xShmMap(of(p).real, region, size, extend, out);
            };
            self.methods_.xShmLock = [](sqlite3_file* p, int offset, int n, int flags) {
                return of(p).real->pMethods->xShmLock(of(p).real, offset, n, flags);
            };
            self.methods_.xShmBarrier = [](sqlite3_file* p) { of(p).real->pMethods->xShmBarrier(of(p).real); };
            self.methods_.xShmUnmap = [](sqlite3_file* p, int deleteFlag) {
                return of(p).real->pMethods->xShmUnmap(of(p).real, deleteFlag);
            };
        }
        if (self.methods_.iVersion >= 3) {
            // No memory-mapped reads: they would bypass xRead.
            self.methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            };
            self.methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
        }
        f.base.pMethods = &self.methods_;
        return SQLITE_OK;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_{};   // the system's, wrapped; the same for every file it opens
};

}  // namespace engine::test
