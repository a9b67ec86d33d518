# A conditional action is imported by its configuration and its action ID: `CONFIG_ID:ACTION_ID`.
terraform import tivrak_truvam_conditional_action.example 43253:2916218
