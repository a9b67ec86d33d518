# The order of the custom clients is imported by its security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_custom_client_sequence.example 43253
