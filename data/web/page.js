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
  // The window at its design size where the view has room for it; where it has not (a phone in
  // portrait, a small frame in a course page) scaled down as a whole to fit. Qt sizes its canvas
  // from the canvas's box and draws at window.devicePixelRatio times the visual viewport's
  // scale: the page tells it the box of the window at its design size and the ratio of the
  // device pixels it is shown in, so that each of Qt's pixels is one of the screen and the window
  // stays sharp. Qt's painter draws nothing finer than a device pixel a point: below one (a zoom
  // under 100 % on a plain screen, a small window there) it is told one and the browser shrinks
  // the picture, and the visual viewport's scale, which could only take it below, is told as 1.
  const design = { width: 417, height: 217 };
  const ownRatio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio") ||
                   Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), "devicePixelRatio");
  const deviceRatio = () => (ownRatio && ownRatio.get ? ownRatio.get.call(window) : 1) || 1;
  let shown = { x: 1, y: 1 };
  if (ownRatio && ownRatio.get) {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      enumerable: true,
      // A whisker above, so that Qt's canvas, whose size is cut to whole pixels, is not one short.
      get: () => Math.max(1, deviceRatio() * (shown.x === 1 ? 1 : shown.x * (1 + 1e-9)))
    });
  }
  if (window.visualViewport)
    Object.defineProperty(window.visualViewport, "scale", { configurable: true, get: () => 1 });
  const boxOf = Element.prototype.getBoundingClientRect;
  canvas.getBoundingClientRect = function () {
    const box = boxOf.call(canvas);
    if (shown.x === 1 && shown.y === 1)
      return box;
    return new DOMRect(box.x, box.y, canvas.offsetWidth, canvas.offsetHeight);
  };
  // Centred, on a whole device pixel: a canvas half a pixel off is resampled, and blurred. A
  // scaled window spans whole device pixels both ways, so each of Qt's pixels is one of the screen.
  function place() {
    const ratio = deviceRatio();
    const whole = (css) => Math.round(Math.max(0, css) * ratio) / ratio;
    const view = document.documentElement;
    const fit = Math.min(1, view.clientWidth / design.width, view.clientHeight / design.height);
    if (fit < 1) {
      const across = Math.floor(design.width * fit * ratio);
      const down = Math.floor(design.height * (across / (design.width * ratio)) * ratio);
      shown = { x: across / (design.width * ratio), y: down / (design.height * ratio) };
    } else {
      shown = { x: 1, y: 1 };
    }
    screen.classList.add("placed");
    screen.classList.toggle("scaled", fit < 1);
    screen.style.transform = fit < 1 ? `scale(${shown.x}, ${shown.y})` : "";
    screen.style.left = whole((view.clientWidth - design.width * shown.x) / 2) + "px";
    screen.style.top = whole((view.clientHeight - design.height * shown.y) / 2) + "px";
  }
  // Qt takes every touch on the canvas for itself and keeps the browser from panning, so a
  // page that holds the window (a course page around a frame, a zoomed phone) could not be
  // dragged where the window lies. The browser pans as it would anywhere else; a touch that
  // has moved as far as a pan is then told to Qt at a point of the window where no control
  // lies, so that the pan presses nothing. Touches are read by Qt against the canvas's box as
  // it would lie unscaled: each is told at its place in the window's own pixels.
  const touchPlace = (name) => window.Touch && Object.getOwnPropertyDescriptor(Touch.prototype, name).get;
  const touchX = touchPlace("clientX");
  const touchY = touchPlace("clientY");
  const panSlop = 10;
  const touches = new Map();
  function touchesForQt(event) {
    event.preventDefault = function () {};
    const box = boxOf.call(canvas);
    const ended = event.type === "touchend" || event.type === "touchcancel";
    for (const touch of event.changedTouches) {
      const at = { x: touchX.call(touch), y: touchY.call(touch) };
      const start = touches.get(touch.identifier);
      if (!start)
        touches.set(touch.identifier, { ...at, panned: false });
      else if (Math.hypot(at.x - start.x, at.y - start.y) >= panSlop)
        start.panned = true;
    }
    for (const list of [event.touches, event.changedTouches, event.targetTouches]) {
      for (const touch of list || []) {
        const state = touches.get(touch.identifier);
        const x = state && state.panned ? 1 : (touchX.call(touch) - box.x) / shown.x;
        const y = state && state.panned ? design.height - 2 : (touchY.call(touch) - box.y) / shown.y;
        Object.defineProperty(touch, "clientX", { configurable: true, value: box.x + x });
        Object.defineProperty(touch, "clientY", { configurable: true, value: box.y + y });
      }
    }
    if (ended)
      for (const touch of event.changedTouches)
        touches.delete(touch.identifier);
  }
  if (touchX && touchY) {
    for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
      screen.addEventListener(type, touchesForQt, { capture: true });
  }
  place();
  window.addEventListener("resize", place);
})();
