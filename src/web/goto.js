// The go-to field: "X, Z" (or "X Z") in blocks puts that block at the centre of the view.

import { parseInt32 } from './viewurl.js';

/** Parses "X, Z" into {x, z} of whole numbers within the int range; null otherwise. */
export function parseBlockPosition(text) {
    const parts = text.trim().split(/\s*[,;\s]\s*/);
    if (parts.length !== 2) {
        return null;
    }
    const x = parseInt32(parts[0]);
    const z = parseInt32(parts[1]);
    return x === null || z === null ? null : { x, z };
}

export function bindGoToField(input, { onGoTo, onProblem }) {
    input.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') {
            return;
        }
        event.preventDefault();
        const position = parseBlockPosition(input.value);
        if (position === null) {
            onProblem('Go to takes two whole numbers, block X and Z, e.g. "1200, -340".');
            return;
        }
        onProblem(null);
        onGoTo(position);
    });
}
