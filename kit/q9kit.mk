# q9kit.mk: make rules that build Q9 macros, X.c -> X.i$ -> X.o$ -> X.q9p.
#
# A Makefile for a folder of macros needs three lines:
#
#     MACROS := $(wildcard *.c)
#     all: $(MACROS:.c=.q9p)
#     include /usr/lib/q9kit/q9kit.mk
#
# (or include $(shell pkg-config --variable=kitdir q9kit)/q9kit.mk). Each
# step runs as q9dev runs it; the thumbnail X.bmp is used when it is there,
# else q9bind takes the kit's default.bmp. q9cpp writes X.d, the headers X.c
# includes, which is read back here, so a changed header rebuilds the macros
# that include it. Set Q9CPPFLAGS (default -B) or Q9CCFLAGS to change a step,
# e.g. Q9CPPFLAGS += --input-charset=utf-8 for sources written in UTF-8.

# The kit folder: where this file is, with the programs beside it.
Q9KIT := $(dir $(lastword $(MAKEFILE_LIST)))
Q9CPP ?= $(Q9KIT)q9cpp
Q9CC ?= $(Q9KIT)q9cc
Q9BIND ?= $(Q9KIT)q9bind
Q9CPPFLAGS ?= -B
Q9CCFLAGS ?=

# A step that fails leaves no file behind that make would take as up to date
# (q9cpp writes its output also after an error).
.DELETE_ON_ERROR:

# In make, $$ stands for the $ of the kit's file names; in the commands the
# names are quoted so that the shell keeps the $ as well.
%.i$$: %.c
	$(Q9CPP) $(Q9CPPFLAGS) -MD -MP -o '$@' '$<'

%.o$$: %.i$$
	$(Q9CC) $(Q9CCFLAGS) -o '$@' '$<'

# The thumbnail is an order-only prerequisite of the rule that applies when
# it exists; without it the second rule applies and q9bind falls back to
# default.bmp.
%.q9p: %.o$$ | %.bmp
	$(Q9BIND) '$*.bmp' '$<' '$@'

%.q9p: %.o$$
	$(Q9BIND) '$*.bmp' '$<' '$@'

# The macros of the folder: their intermediate files stay, as make would
# otherwise delete them and build them again on the next run, and the
# dependencies q9cpp wrote on earlier runs are read (none before the first).
Q9SOURCES ?= $(wildcard *.c)
.SECONDARY: $(Q9SOURCES:.c=.i$$) $(Q9SOURCES:.c=.o$$)
-include $(Q9SOURCES:.c=.d)
