# An API client is imported by its client ID: `CLIENT_ID`. The imported state tracks the client's
# oldest credential, without its secret.
terraform import tivrak_iam_api_client.example k5t4ypcmnz7wk3g2
