# The client-side security settings are imported by their security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_client_side_security.example 43253
