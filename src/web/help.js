// The keyboard shortcuts, shown by "?" and by the toolbar's "?" button.

import { element, Panel } from './panel.js';

/** [keys, what they do, whether only the live map has it] */
export const Shortcuts = [
    ['?', 'Show or hide these shortcuts'],
    ['Arrow keys', 'Pan the map (the map must have the focus)'],
    ['+  −', 'Zoom in and out'],
    ['Tab', 'Go from control to control; Enter or Space uses one'],
    ['G', 'Go to a block'],
    ['F', 'Find the nearest block of a biome', true],
    ['N', 'Next block of the biome found', true],
    ['E', 'Find seeds with a biome near a place', true],
    ['M', 'Menu of the block at the centre: marker, copy, measure'],
    ['K', 'List the markers'],
    ['R', 'Ruler on or off'],
    ['C', 'Chunk and region grid on or off'],
    ['S', 'Scale bar on or off'],
    ['L', 'Fold or unfold the legend'],
    ['P', 'Switch between the classic and the natural colours'],
    ['Esc', 'Close a menu, the ruler or this list'],
];

export const HelpPanel = Panel.extend({
    options: {
        // The last corner lies above the others: the list stands in the middle of the view over everything.
        position: 'bottomright',
        id: 'help',
        className: 'help-panel',
        label: 'Keyboard shortcuts',
    },

    build(box, map) {
        box.setAttribute('role', 'dialog');
        box.tabIndex = -1;
        const title = element('div', { className: 'panel-title', textContent: 'Keyboard shortcuts' }, box);
        const close = element('button', { type: 'button', className: 'panel-close', textContent: '×',
            'aria-label': 'Close the shortcuts', title: 'Close (Esc)' }, title);
        close.addEventListener('click', () => map.removeControl(this));
        const table = element('table', {}, box);
        for (const [keys, meaning, liveOnly] of Shortcuts) {
            const row = element('tr', { className: liveOnly ? 'live-only' : '' }, table);
            element('th', { scope: 'row', textContent: keys }, row);
            element('td', { textContent: meaning }, row);
        }
    },

    onAdd(map) {
        const box = Panel.prototype.onAdd.call(this, map);
        requestAnimationFrame(() => box.focus({ preventScroll: true }));
        return box;
    },
});
