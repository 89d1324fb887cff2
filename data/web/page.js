// SPDX-License-Identifier: MIT
"use strict";
(function () {
  const status = document.getElementById("status");
  const screen = document.getElementById("screen");
  const canvas = document.getElementById("window");
  const ended = document.getElementById("ended");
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
      document.getElementById("reload").focus();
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
