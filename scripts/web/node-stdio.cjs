// SPDX-License-Identifier: MIT
// Loaded by node-run.sh before the program. Node writes to a pipe without blocking: what the
// reader has not taken yet waits in node's own queue, and a program that ends by
// process.exit() (as an emscripten program does when main returns) drops that queue. A reader
// slower than the program (a machine under load) then gets only the first part of the output.
// With its standard output and error blocking, each write is in the pipe before it returns, so
// nothing is left to drop; a file or a terminal is written in place already.
'use strict';
for (const stream of [process.stdout, process.stderr]) {
  if (stream._handle && typeof stream._handle.setBlocking === 'function')
    stream._handle.setBlocking(true);
}
