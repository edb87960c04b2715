// Platform layer: a named file saved so that a failed save leaves the file
// that was there.
//
// Supports (Linux):
//   - a path resolved as a plain open(O_WRONLY | O_CREAT | O_TRUNC) of it
//     by the same process would resolve it, and refused where that open
//     would be for the path's sake, with its errno: the folders on the way,
//     the links (the kernel judges each link it follows: a loop, or another
//     user's link in a sticky folder under fs.protected_symlinks), the
//     rule for another user's file in a sticky folder (fs.protected_regular,
//     fs.protected_fifos, as the machine has them) and the file's own
//     permissions. A running program's file (ETXTBSY to such an open) and a
//     file that another program holds a lease on are replaced all the same,
//     and the lease is not broken. open() holds the file's folder, and the
//     file, by descriptors that open nothing; no name on the path is looked
//     up again after it. A folder moved meanwhile is where the save ends:
//     the file is replaced under its name there. One removed meanwhile (once
//     the temporary file is gone from it) fails commit(), leaving nothing.
//   - a path that names a regular file, or nothing yet: the new contents go
//     into a temporary file in the folder of the file the path leads to (a
//     link stays a link; a dangling link makes the file it names). The
//     temporary file has a short name of its own, so any name the file
//     system takes can be saved, and it takes the older file's owner,
//     group, permission bits and extended attributes: its access list (so
//     that a named user keeps his rights and the group gains none), its
//     user attributes, and the security and trusted ones the process can
//     see. One it inherits from its folder's default access list that the
//     older file lacks is removed. A new file gets the mode and access list
//     a plain open would give. commit() renames it over the older file. On
//     any failure (the writer's own, a full disk, a file-size limit, a
//     failed write or close) the temporary file is removed and the older
//     file is left byte for byte; where there was no file, none is left.
//   - a file that a rename cannot replace: one mounted on its own (a bind
//     mount of one file, a container's volume of one file), one in a folder
//     that takes no new file or is read-only, and one whose copy could not
//     stand in for it: where the process may not give the copy the file's
//     owner, group or an extended attribute (another user's file, a group
//     the process is not in, an attribute only a privileged process may set
//     other than a file capability, which no copy takes (see below), one the
//     folder's file system does not keep). Every step after open() goes
//     through the descriptor that holds the older file, never its name
//     again: open() opens it for writing through that descriptor (without
//     cutting it, waiting on no lease: EWOULDBLOCK), and the new contents go
//     to a temporary file that has no name: in the file's folder, else in
//     the temporary folder ($TMPDIR, else /tmp), else in memory. A mounted
//     file that the kernel does not mark as such (an older kernel, or a file
//     under a mount saved through another view of its folder) is found out
//     by the rename at commit: its new contents then wait in the named
//     temporary file, and are read back through its descriptor. Once they
//     are complete, commit() takes the file's lock (an exclusive flock,
//     waiting up to ten seconds for another program's: EWOULDBLOCK), checks
//     that they fit (the file-size limit, room reserved for them in the
//     file, and the free room the file system reports where a reservation
//     may not hold them: one that writes every overwritten block anew
//     (btrfs, bcachefs, ZFS, NILFS), one over a file system of a kind it
//     does not tell (overlayfs, FUSE, NFS, SMB), or one that cannot reserve,
//     counting the blocks that map the new ones (ext2, ext3); one that
//     reports no size and cannot reserve (ramfs) is not checked), writes
//     the part past the older file's end, then the rest over the file in
//     place, and cuts it to their length. The file keeps its inode, owner,
//     group, mode (but set-id bits, which the kernel clears on a write by a
//     process that may not keep them) and attributes, and its other hard
//     links see the new contents too. A failure before the first older
//     byte is written over, for want of room included, leaves the older
//     file byte for byte and gives back what was reserved or written past
//     its end. Saves through one such file copy one at a time: the one that
//     finishes last is left whole.
//   - a path that names an existing file of another kind (a named pipe, a
//     character device) or an open file through /proc (/dev/stdout,
//     /dev/fd/N): it is written straight into, as a plain open would, and
//     never replaced, opened once through the descriptor that holds it (a
//     pipe waits for its reader).
//   - a file with more than one hard link, replaced by a rename: the saved
//     name gets the new contents, the file's other names keep the old ones.
//   - every descriptor a save opens is closed on exec: a program that
//     another thread starts meanwhile gets none of them.
// Does not support:
//   - syncing to disk: the new contents are in place for every program once
//     commit() returns, not yet proof against a power loss.
//   - a save without room for the new copy beside the older file: a resave
//     that would fit in place fails on a nearly full disk, and the older
//     file is then kept.
//   - a program killed during a save: it leaves the older file whole and
//     its hidden temporary file (.zv<16 hex digits>.tmp) beside it (or, if
//     killed while it copies into a file in place, that file as far as the
//     copy came).
//   - another writer filling the disk between the check of its free room
//     and the copy, on a file system that writes every overwritten block
//     anew, or a sparse older file on one that cannot reserve: the copy
//     then fails part-way, and the file holds the new contents up to that
//     point and the older ones after them.
//   - attributes the process cannot see (trusted ones, for an unprivileged
//     process) are not copied; a file capability goes, as the kernel takes
//     it from any file written to.
// A file that may not be written fails as a plain open fails, even where
// its folder would take a new file.
#ifndef ZV_PLATFORMSAVEFILE_H
#define ZV_PLATFORMSAVEFILE_H

#include <cstdio>
#include <string>

class zv_PlatformSaveFile {
public:
  zv_PlatformSaveFile() = default;
  // Discards what was written unless commit() ran.
  ~zv_PlatformSaveFile();
  zv_PlatformSaveFile(const zv_PlatformSaveFile&) = delete;
  zv_PlatformSaveFile& operator=(const zv_PlatformSaveFile&) = delete;

  // Opens the stream that receives the file's new contents; mode as fopen's
  // writing modes ("w", "wb"). Null, with errno set, when the file cannot be
  // written; nothing has changed then. Discards an earlier open.
  std::FILE* open(const char* path, const char* mode);
  std::FILE* file() const { return m_file; }

  // Flushes and closes the stream and puts the new contents in place. With
  // written false (the writer failed), or when a flush, close, rename or
  // copy fails, the new contents are dropped and the call returns false.
  bool commit(bool written = true);
  // Drops the new contents; the older file stays as it was.
  void discard();

private:
  std::FILE* m_file = nullptr;
  int m_folder = -1;        // holds the file's folder since open() (O_PATH)
  std::string m_name;       // the file's name in that folder
  std::string m_temporary;  // the temporary's name there; empty when it has none
  int m_older = -1;         // holds the older file since open() (O_PATH); -1 when none
  int m_writing = -1;       // the older file opened for writing, for a copy in place
  bool m_inPlace = false;   // the new contents are copied into it, never renamed
};

#endif
