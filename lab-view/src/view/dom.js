// Small DOM helpers: an element made in one call, and a text set only when it changed, so a
// frame touches only what is new.

export function Make(tag, className, parent, text) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    if (parent) parent.appendChild(element);
    return element;
}

export function SetText(element, text) {
    if (element.textContent !== text) element.textContent = text;
}

export function SetHidden(element, hidden) {
    if (element.hidden !== hidden) element.hidden = hidden;
}
