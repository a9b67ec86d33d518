# A challenge action is imported by its configuration and its action ID: `CONFIG_ID:ACTION_ID`.
terraform import tivrak_truvam_challenge_action.example 43253:2916217
