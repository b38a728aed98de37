// The seed field: the same settings with another seed, without editing the file.

import { parseInt32 } from './viewurl.js';

/** Calls onSeed(seed) with a whole number, or onSeed(null) for the file's seed, when Enter is pressed. */
export function bindSeedField(input, { onSeed, onProblem }) {
    input.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') {
            return;
        }
        event.preventDefault();
        const text = input.value.trim();
        if (text === '') {
            onProblem(null);
            onSeed(null);
            return;
        }
        const seed = parseInt32(text);
        if (seed === null) {
            onProblem('The seed must be a whole number from -2147483648 to 2147483647.');
            return;
        }
        onProblem(null);
        onSeed(seed);
    });
}
