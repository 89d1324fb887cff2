// SPDX-License-Identifier: MIT
"use strict";
(function () {
  const status = document.getElementById("status");
  const screen = document.getElementById("screen");
  const canvas = document.getElementById("window");
  const ended = document.getElementById("ended");
  // Qt focuses its canvas as it starts. The canvas is only seen: the elements the program lays
  // over it hold the focus and hand the keys on, and a screen reader that found its place at the
  // canvas would lose the control the program focused (it reads the window's first instead).
  canvas.focus = function () {};
  document.getElementById("reload").addEventListener("click", () => location.reload());
  // Called by the program at its end: the page cannot close its tab, so it says so.
  // loader.js starts the program in the canvas and tells what stops it.
  window.eapproxPage = {
    canvas: canvas,
    ended: function (exitStatus) {
      // The ended program gets no more input: its platform would look for a window under the
      // pointer that leaves the hidden canvas, find none, and warn of it.
      for (const type of ["pointerdown", "pointermove", "pointerup", "pointerenter", "pointerleave"])
        screen.addEventListener(type, (event) => event.stopPropagation(), true);
      screen.hidden = true;
      status.hidden = true;
      ended.hidden = false;
      ended.dataset.status = String(exitStatus);
      // Once the page has laid out what it shows: Chromium tells the focus before a group it
      // has only just shown is in its tree, and the group's text is then not said.
      setTimeout(() => document.getElementById("reload").focus(), 100);
    },
    hasEnded: function () {
      return !ended.hidden;
    }
  };
  // Centred, on a whole device pixel: a canvas half a pixel off is resampled, and blurred.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const whole = (css) => Math.round(Math.max(0, css) * ratio) / ratio;
    screen.classList.add("placed");
    screen.style.left = whole((document.documentElement.clientWidth - 417) / 2) + "px";
    screen.style.top = whole((document.documentElement.clientHeight - 217) / 2) + "px";
  }
  place();
  window.addEventListener("resize", place);
})();
